#pragma once
// A camera rig that follows one transform and looks at another, with damping.
//
// Every LateUpdate the rig moves toward the follow target's position plus an offset (in the
// target's frame when `_offsetInTargetSpace`) and turns toward the look-at target. Damping is
// the time in seconds to close most of the gap (about 63 %); 0 snaps. The live rig (enabled,
// highest priority, the latest enabled among equals) drives the main camera's transform and
// sets its field of view: `_fieldOfView` (vertical), widened on a screen too narrow to show
// `_minHorizontalFieldOfView` across at it. A rig that `_ignoresTimeScale` damps on real time,
// so it keeps following while slow motion or a pause slows game time.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Transform.h"

namespace tether {

class Camera;

class VirtualCamera final : public Component {
    TETHER_TYPE(VirtualCamera, Component)

public:
    VirtualCamera() = default;
    ~VirtualCamera() override;

    Transform* Follow() const { return _follow.Get(); }
    void SetFollow(Transform* t) { _follow = t; }
    Transform* LookAt() const { return _lookAt.Get(); }
    void SetLookAt(Transform* t) { _lookAt = t; }

    Vector3 FollowOffset() const { return _followOffset; }
    void SetFollowOffset(Vector3 o) { _followOffset = o; }
    float PositionDamping() const { return _positionDamping; }
    void SetPositionDamping(float s) { _positionDamping = s; }
    float RotationDamping() const { return _rotationDamping; }
    void SetRotationDamping(float s) { _rotationDamping = s; }
    bool IgnoresTimeScale() const { return _ignoresTimeScale; }
    void SetIgnoresTimeScale(bool ignores) { _ignoresTimeScale = ignores; }
    int Priority() const { return _priority; }
    void SetPriority(int p) { _priority = p; }
    float FieldOfView() const { return _fieldOfView; }
    // The least horizontal field of view in degrees, 0 for none (a phone held upright keeps the
    // sides of the scene in view instead of cutting them off).
    float MinHorizontalFieldOfView() const { return _minHorizontalFieldOfView; }
    void SetMinHorizontalFieldOfView(float degrees) { _minHorizontalFieldOfView = degrees; }
    // The vertical field of view this rig gives a camera of `aspect` (width over height).
    float VerticalFieldOfView(float aspect) const;

    // The camera this rig drives: the authored one, else the main camera.
    Camera* OutputCamera() const;
    // The rig that drives the camera now, or null.
    static VirtualCamera* Live();

    // Moves to the targets at once, without damping (after a cut or a teleport).
    void SnapToTargets();
    // One damped step of `dt` seconds (LateUpdate calls it with the frame time, scaled or not).
    void Step(float dt);

    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

private:
    void Apply();

    Ref<Transform> _follow;
    Ref<Transform> _lookAt;
    Ref<Camera> _camera;
    Vector3 _followOffset{0.0f, 0.0f, 0.0f};
    bool _offsetInTargetSpace = true;
    float _positionDamping = 0.2f;
    float _rotationDamping = 0.1f;
    float _fieldOfView = 60.0f;
    float _minHorizontalFieldOfView = 0.0f;
    bool _ignoresTimeScale = false;
    int _priority = 10;
    std::uint64_t _enableOrder = 0;
};

}  // namespace tether
