#pragma once
// The levels of the shipped world graph, and the referee of a run that plays one level to its
// end: it hears the level won or failed and counts kills and tied ropes.
#include <string>
#include <vector>

#include "engine/core/CallbackList.h"

namespace tether {

class SceneHandle;

namespace app {

struct LevelEntry {
    int number = 0;  // from 1, in play order
    std::string name;
    std::string environment;
    SceneHandle* handle = nullptr;
};

// The current level manager's world graph in play order; empty before a manager is current.
std::vector<LevelEntry> ShippedLevels();
// Readies the booted game for the built-in player: without the start tutorial unless
// `tutorial`, since an idle player never shoots and the tutorial's standstill would hold it
// for ever.
void PrepareAutoplayedRun(bool tutorial);

// "N name environment", the line --list-levels prints for a level.
std::string ListLine(const LevelEntry& level);

// How long a run has lasted, told two ways: in game time, which the last line gives, and in
// unscaled time, which --max-seconds limits, so slow motion and a standstill (a time scale of 0)
// count as a person watching the run counts them.
class RunClock {
public:
    // After each frame.
    void Advance();
    float GameSeconds() const { return _game; }
    float RunSeconds() const { return _run; }
    bool OutOfTime(long maxSeconds) const { return _run >= float(maxSeconds); }

private:
    float _game = 0.0f, _run = 0.0f;
};

class LevelReferee {
public:
    enum class Outcome { Playing, Won, Failed };

    LevelReferee();

    Outcome GetOutcome() const { return _outcome; }
    int Kills() const { return _kills; }
    int Ropes() const { return _ropes; }
    // "level N: won after S s, K kills, R ropes"; "won", "failed" or `ending` for a level
    // still in play.
    std::string LastLine(int level, float seconds, const char* ending) const;

private:
    Outcome _outcome = Outcome::Playing;
    int _kills = 0, _ropes = 0;
    std::vector<ScopedSubscription> _subscriptions;
};

}  // namespace app
}  // namespace tether
