#pragma once
// A long autoplayed run that plays level after level in one process, the way a player would:
// a won level goes on to the next through the level-progression manager (the world graph wraps
// after its last level), a failed one is retried. After every level it checks the scene for
// non-finite transforms and the pools for elements still handed out, and it samples resident
// memory, so a leak or a drift that one level hides shows up over hundreds.
#include <cstddef>
#include <string>
#include <vector>

#include "app/LevelRun.h"

namespace tether::app {

class Soak {
public:
    // Plays `levels` levels on a world graph of `levelsPerCycle` levels.
    Soak(long levels, int levelsPerCycle);

    // Call once the first level has arrived, before any play: the pools' idle counts.
    void Begin();
    // The level in play as its place in the world graph (from 1), or 0 when none is.
    static int LevelInPlay();
    // "progress: C levels completed, playing level K (Name)": the progress the run started
    // from, as loaded from the save, so a restarted run shows what it found.
    static std::string ProgressLine();
    // Call when a level has ended, with how. Checks the scene and samples memory.
    void LevelEnded(LevelReferee::Outcome outcome);
    // Whether every level has been played.
    bool Done() const { return _played >= _levels; }
    long Played() const { return _played; }
    // Asks the manager for what follows `level` (1-based) after `outcome`: the next level
    // (the first after the last) or the same one again. Answers the number of the level asked
    // for, or 0 when the manager refused.
    int RequestNext(int level, LevelReferee::Outcome outcome) const;
    // Call once the level asked for has arrived: between levels the pools are back at idle.
    void LevelArrived();

    // Whether every check held so far.
    bool Held() const;
    // "soak: N levels, W won, F failed, T out of time, K NaN, P pools not idle, peak X MB,
    // final Y MB, growth after the first cycle Z%".
    std::string Summary() const;

    // The largest growth of resident memory after the first cycle that still holds, in %.
    static constexpr double kMaxGrowthPercent = 5.0;

    // Resident memory of this process in bytes (/proc/self/statm), or 0 where it cannot be read.
    static std::size_t ResidentBytes();
    // The most resident memory this process has held, in bytes (VmHWM of /proc/self/status), or 0
    // where it cannot be read.
    static std::size_t PeakResidentBytes();
    // Scene objects (of every loaded scene and of the persistent one) whose local position,
    // rotation or scale, or world position, is not finite. Names the first in `first`.
    static int CountNonFiniteTransforms(std::string* first = nullptr);

    struct PoolCount {
        std::string pool;
        int active = 0;
    };
    // Elements handed out of every pool of the pooling settings' containers.
    static std::vector<PoolCount> PoolCounts();

private:
    long _levels;
    int _levelsPerCycle;
    long _played = 0;
    long _won = 0, _failed = 0, _outOfTime = 0;
    long _nonFinite = 0;      // objects with a non-finite transform, summed over the checks
    long _poolsNotIdle = 0;   // pools found with more handed out than at idle, over the checks
    std::vector<PoolCount> _idlePools;
    std::size_t _peakResident = 0, _lastResident = 0;
    std::size_t _firstCycleResident = 0;  // at the end of the first cycle
    std::size_t _peakAfterFirstCycle = 0;
};

}  // namespace tether::app
