#pragma once
// Capacities of the tween engines, read once when the engines are created.
//
// Registered as the "Tweening" settings section; the shipped values live in
// content/settings/Tweening.json. Until the project-settings registry is in place this class
// loads that file itself; the constructor defaults apply to every field the file leaves out.
#include <string>

namespace tether {

class TweeningProjectSettings {
public:
    static constexpr const char* kSectionName = "Tweening";

    TweeningProjectSettings() = default;

    // The class-wide instance: loaded from the content folder on first use, defaults when the
    // file is missing or unreadable (the problem is logged).
    static const TweeningProjectSettings& Get();
    // Replaces the class-wide instance (tests, tools).
    static void Set(const TweeningProjectSettings& settings);
    // Reads the fields present in a JSON file; false (and a log line) when it cannot be read.
    bool LoadFromFile(const std::string& path);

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
    int _updateCapacity = 500;    // slots of the Update engine
    int _fixedCapacity = 500;     // slots of the FixedUpdate engine
    int _lateCapacity = 200;      // slots of the LateUpdate engine
    int _segmentedCapacity = 100; // segments of the Segmented engine
    int _segmentSize = 50;        // tweens per segment
};

}  // namespace tether
