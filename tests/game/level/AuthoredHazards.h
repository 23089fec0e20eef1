#pragma once
// Drones, levers and moving walls as a designer authors them: every motion is a tween runner on
// the object, with its target in the runner's blackboard. The texts are scene objects, for a
// template (Template::SetObject) or a scene file alike; `prefix` keeps their ids apart when
// several share one file.
#include <string>
#include <vector>

#include "engine/math/Math.h"

namespace tether::test {

inline std::string JsonVector(const Vector3& v) {
    return "[" + std::to_string(v.x) + ", " + std::to_string(v.y) + ", " + std::to_string(v.z) + "]";
}

// A runner playing `module` (one module prototype) on the transform `target` for `seconds`; a
// ping-pong runs out in the first half and back in the second.
inline std::string RunnerJson(const std::string& id, const std::string& target, float seconds, const std::string& module,
                              bool pingPong = false) {
    const std::string timing = pingPong ? "\"duration\": " + std::to_string(seconds / 2.0f) + R"(, "loopType": 1, "maxLoopsCount": 2)"
                                        : "\"duration\": " + std::to_string(seconds);
    return R"({"type": "TweenRunner", "id": ")" + id + R"(", "_inlineTween": {"_baseData": {)" + timing +
           R"(}, "_tweenModules": [)" + module + R"(]}, "_blackboard": {"transformTarget": {"ref": ")" + target + R"("}}})";
}

// A world-space prompt with its canvas, as a child object.
inline std::string PromptJson(const std::string& prefix) {
    return R"({"name": "Prompt", "components": [{"type": "WorldTargetTutorial", "id": ")" + prefix + R"(prompt", "canvas": {"ref": ")" +
           prefix + R"(canvas"}}], "children": [{"name": "Canvas", "id": ")" + prefix + R"(canvas"}]})";
}

// A drone whose preparation pulses its model for `prepareSeconds` (none with 0), then flies up
// at up to 2 m/s (4 m/s²) and lets its rope go 1 s into the flight. Its collider is on the model.
inline std::string DroneJson(const std::string& prefix, const Vector3& position, float prepareSeconds) {
    const std::string prepare = prepareSeconds > 0.0f ? R"("flyOffTween": {"ref": ")" + prefix + R"(prepare"}, )" : "";
    std::string components = R"({"type": "Drone", )" + prepare + R"("floatingModel": {"ref": ")" + prefix +
                             R"(model"}, "tutorial": {"ref": ")" + prefix +
                             R"(prompt"}, "flyOffDuration": 1.0, "flyOffMaxSpeed": 2.0, "flyOffAcceleration": 4.0})";
    if (prepareSeconds > 0.0f)
        components += ", " + RunnerJson(prefix + "prepare", prefix + "model", prepareSeconds,
                                        R"({"type": "ScaleModule", "_scale": [0.3, 0.3, 0.3], "_relativeValues": true})", true);
    return R"({"name": "Drone", "id": ")" + prefix + R"(drone", "transform": {"position": )" + JsonVector(position) +
           R"(}, "components": [)" + components + R"(], "children": [{"name": "Model", "id": ")" + prefix +
           R"(model", "components": [{"type": "SphereCollider", "radius": 0.5}]}, )" + PromptJson(prefix) + "]}";
}

// A wall that sinks 2 m and comes back up over `seconds`.
inline std::string WallJson(const std::string& prefix, int index, const Vector3& position, float seconds) {
    const std::string i = std::to_string(index);
    return R"({"name": "Wall )" + i + R"(", "id": ")" + prefix + "wallObject" + i + R"(", "transform": {"position": )" +
           JsonVector(position) + R"(}, "components": [{"type": "BoxCollider", "size": [1.0, 2.0, 0.3]}, {"type": "MovingWall", "id": ")" +
           prefix + "wall" + i + R"(", "tweenRunner": {"ref": ")" + prefix + "wallRun" + i + R"("}}, )" +
           RunnerJson(prefix + "wallRun" + i, prefix + "wallObject" + i, seconds,
                      R"({"type": "PositionModule", "_vector": [0.0, -2.0, 0.0], "_relativeValues": true})", true) +
           "]}";
}

// A gate: a lever at `position` whose handle the press and expand tweens turn (0.2 s each), and
// one wall per entry of `wallSeconds` beside it, set in motion by the lever.
inline std::string GateJson(const std::string& prefix, const Vector3& position, bool retract,
                            const std::vector<float>& wallSeconds) {
    std::string activatables, walls;
    for (std::size_t i = 0; i < wallSeconds.size(); ++i) {
        if (i) activatables += ", ";
        activatables += R"({"ref": ")" + prefix + "wall" + std::to_string(i) + R"("})";
        walls += ", " + WallJson(prefix, static_cast<int>(i), Vector3(2.0f + 1.5f * static_cast<float>(i), 1.0f, 2.0f),
                                 wallSeconds[i]);
    }
    const std::string turn = R"({"type": "RotationModule", "_eulerAngles": )";
    const std::string lever =
        R"({"name": "Lever", "id": ")" + prefix + R"(leverObject", "transform": {"position": [0.0, 0.5, 0.0]}, "components": [)" +
        R"({"type": "ActivateLever", "id": ")" + prefix + R"(lever", "retract": )" + (retract ? "true" : "false") +
        R"(, "pressTween": {"ref": ")" + prefix + R"(press"}, "expandTween": {"ref": ")" + prefix + R"(expand"}, "tutorial": {"ref": ")" +
        prefix + R"(prompt"}, "activatable": [)" + activatables + R"(]}, {"type": "BoxCollider", "size": [0.6, 1.0, 0.6]}, )" +
        RunnerJson(prefix + "press", prefix + "handle", 0.2f, turn + "[0.0, 0.0, -40.0]}") + ", " +
        RunnerJson(prefix + "expand", prefix + "handle", 0.2f, turn + "[0.0, 0.0, 0.0]}") + R"(], "children": [{"name": "Handle", "id": ")" +
        prefix + R"(handle", "transform": {"rotation": [0.0, 0.0, 20.0]}}, )" + PromptJson(prefix) + "]}";
    return R"({"name": "Gate", "transform": {"position": )" + JsonVector(position) + R"(}, "children": [)" + lever + walls + "]}";
}

}  // namespace tether::test
