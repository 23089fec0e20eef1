#pragma once
// Capacities of the tween engines, read once when the engines are created.
//
// A settings asset (content/settings/Tweening.json): the boot loads it before the engines are
// made and it registers itself as the class-wide instance. The constructor defaults apply to
// every field the file leaves out or sets outside its limits below, and to the whole when no
// settings asset has loaded.
#include "core/ProjectSettingsAsset.h"
#include "tweening/UpdateType.h"

namespace tether {

class TweeningProjectSettings : public ProjectSettingsAsset<TweeningProjectSettings> {
    TETHER_TYPE(TweeningProjectSettings, ProjectSettingsAsset<TweeningProjectSettings>)

public:
    static constexpr ProjectSettingsAttribute kProjectSettings{"Tweening"};
    // The most slots an engine may be given, and the most segments and tweens per segment of
    // the Segmented engine: far above any game's need, small enough that a wrong number cannot
    // exhaust memory, and with segments times their size still an int.
    static constexpr int kMaxCapacity = 100000;
    static constexpr int kMaxSegments = 10000;
    static constexpr int kMaxSegmentSize = 10000;

    TweeningProjectSettings() = default;

    // `capacity` within 0 to `limit`, with an error naming the engine when it was above:
    // authored capacities are checked when the file loads, this catches settings made in code.
    static int CheckedCapacity(int capacity, int limit, UpdateType engine);

    // The registered instance, else one with the defaults.
    static const TweeningProjectSettings& GetOrDefaults();

    int UpdateCapacity() const { return _updateCapacity; }
    int FixedCapacity() const { return _fixedCapacity; }
    int LateCapacity() const { return _lateCapacity; }
    int SegmentedCapacity() const { return _segmentedCapacity; }
    int SegmentSize() const { return _segmentSize; }

    void SetUpdateCapacity(int v) { _updateCapacity = v; }
    void SetFixedCapacity(int v) { _fixedCapacity = v; }
    void SetLateCapacity(int v) { _lateCapacity = v; }
    void SetSegmentedCapacity(int v) { _segmentedCapacity = v; }
    void SetSegmentSize(int v) { _segmentSize = v; }

private:
    int _updateCapacity = 500;     // slots of the Update engine
    int _fixedCapacity = 500;      // slots of the FixedUpdate engine
    int _lateCapacity = 200;       // slots of the LateUpdate engine
    int _segmentedCapacity = 100;  // segments of the Segmented engine
    int _segmentSize = 50;         // tweens per segment
};

}  // namespace tether
