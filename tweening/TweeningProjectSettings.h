#pragma once
// Capacities of the tween engines, read once when the engines are created.
//
// A settings asset (content/settings/Tweening.json, type "TweeningProjectSettings", section
// "Tweening"): the boot loads it before the engines are made and it registers itself as the
// class-wide instance. The constructor defaults apply to every field the file leaves out, and
// to the whole when there is no file.
#include "engine/assets/Asset.h"

namespace tether {

class TweeningProjectSettings : public Asset {
    TETHER_TYPE(TweeningProjectSettings, Asset)

public:
    static constexpr const char* kSectionName = "Tweening";
    static constexpr const char* kPath = "settings/Tweening.json";

    TweeningProjectSettings() = default;

    // The class-wide instance: the registered one, else the shipped asset (loaded on demand),
    // else one with the defaults.
    static const TweeningProjectSettings& Get();
    // Makes `settings` the class-wide instance (tests, tools); null falls back as Get says.
    // The instance is not owned and reads as gone once destroyed.
    static void SetInstance(TweeningProjectSettings* settings);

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

protected:
    void OnLoaded() override;

private:
    int _updateCapacity = 500;     // slots of the Update engine
    int _fixedCapacity = 500;      // slots of the FixedUpdate engine
    int _lateCapacity = 200;       // slots of the LateUpdate engine
    int _segmentedCapacity = 100;  // segments of the Segmented engine
    int _segmentSize = 50;         // tweens per segment
};

}  // namespace tether
