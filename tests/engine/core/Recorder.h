#pragma once
// A component that writes every moment it receives into a shared journal.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace tether::test {

inline std::vector<std::string>& Journal() {
    static std::vector<std::string> journal;
    return journal;
}

class Recorder : public Component {
    TETHER_TYPE(Recorder, Component)
public:
    // The tag of the next Recorder made, so even Awake is journalled under the right name.
    static inline std::string nextTag = "r";
    std::string tag = nextTag;
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void Update() override { Note("Update"); }
    void LateUpdate() override { Note("LateUpdate"); }
    void FixedUpdate() override { Note("FixedUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }
    void Note(const char* moment) { Journal().push_back(tag + "." + moment); }
};

// Same moments, different execution orders.
class EarlyRecorder : public Recorder {
    TETHER_TYPE(EarlyRecorder, Recorder)
};
class EarlierRecorder : public Recorder {
    TETHER_TYPE(EarlierRecorder, Recorder)
};

// Implements no moment at all.
class Inert : public Component {
    TETHER_TYPE(Inert, Component)
};

}  // namespace tether::test
