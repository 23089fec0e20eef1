/*
 * Moves each enabled rig toward its targets once a frame and lets one of them drive a camera.
 * OnEnable and OnDisable keep a shared registry, from which Live picks the winner. Step moves,
 * then turns, then calls Apply, which writes to the camera only when this rig is the live one. The
 * other rigs keep following their targets, so one that becomes live is already in place.
 */
#include "engine/render/VirtualCamera.h"

#include "engine/reflect/Serializer.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/InstanceList.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"

namespace tether {

TETHER_REGISTER(VirtualCamera) {
    type.Field("follow", &VirtualCamera::_follow);
    type.Field("lookAt", &VirtualCamera::_lookAt);
    type.Field("camera", &VirtualCamera::_camera);
    type.Field("followOffset", &VirtualCamera::_followOffset);
    type.Field("offsetInTargetSpace", &VirtualCamera::_offsetInTargetSpace);
    type.Field("positionDamping", &VirtualCamera::_positionDamping);
    type.Field("rotationDamping", &VirtualCamera::_rotationDamping);
    type.Field("fieldOfView", &VirtualCamera::_fieldOfView);
    type.Field("minHorizontalFieldOfView", &VirtualCamera::_minHorizontalFieldOfView);
    type.Field("ignoresTimeScale", &VirtualCamera::_ignoresTimeScale);
    type.Field("priority", &VirtualCamera::_priority);
}

namespace {
// A function-local static is built on first use, so the list exists whenever the first rig asks
// for it.
InstanceList<VirtualCamera>& Registry() {
    static InstanceList<VirtualCamera> all;
    return all;
}
std::uint64_t gEnableCounter = 0;

// Fraction of the gap closed in dt with a time constant of `damping` seconds.
float DampFactor(float damping, float dt) { return damping <= 0.0f ? 1.0f : 1.0f - std::exp(-dt / damping); }

// Builds a rotation whose local +Z points along `forward`, which must not be zero. When `forward`
// is parallel to `up` the first cross product vanishes, so the world Z axis stands in: looking
// straight up gives r = (-1, 0, 0).
Quaternion LookRotationOf(const Vector3& forward, const Vector3& up) {
    const Vector3 f = glm::normalize(forward);
    Vector3 r = glm::cross(up, f);
    if (glm::dot(r, r) < 1e-10f) r = glm::cross(Vector3(0, 0, 1), f);
    r = glm::normalize(r);
    const Vector3 u = glm::cross(f, r);
    return glm::quat_cast(glm::mat3(r, u, f));
}
}  // namespace

VirtualCamera::~VirtualCamera() { Registry().Remove(this); }

void VirtualCamera::OnEnable() {
    // Enabling a rig again gives it a new, higher number, so it wins over rigs of equal priority.
    _enableOrder = ++gEnableCounter;
    Registry().Add(this);
}

void VirtualCamera::OnDisable() { Registry().Remove(this); }

VirtualCamera* VirtualCamera::Live() {
    VirtualCamera* best = nullptr;
    for (VirtualCamera* v : Registry().All())
        if (!best || v->_priority > best->_priority || (v->_priority == best->_priority && v->_enableOrder > best->_enableOrder))
            best = v;
    return best;
}

Camera* VirtualCamera::OutputCamera() const {
    if (Camera* c = _camera.Get()) return c;
    return Camera::Main();
}

void VirtualCamera::Step(float dt) {
    Transform& t = GetTransform();
    if (const Transform* follow = _follow.Get()) {
        const Vector3 target = follow->GetPosition() + (_offsetInTargetSpace ? follow->GetRotation() * _followOffset : _followOffset);
        // The exponential factor makes damping independent of frame rate for a still target. With
        // 0.2 s damping, a 1/60 s step closes about 8 % of the gap.
        t.SetPosition(glm::mix(t.GetPosition(), target, DampFactor(_positionDamping, dt)));
    }
    if (const Transform* look = _lookAt.Get()) {
        // Measured after the move above, so the rig aims from where it now stands.
        const Vector3 dir = look->GetPosition() - t.GetPosition();
        if (glm::dot(dir, dir) > 1e-10f) {
            const Quaternion wanted = LookRotationOf(dir, Vector3(0, 1, 0));
            t.SetRotation(glm::slerp(t.GetRotation(), wanted, DampFactor(_rotationDamping, dt)));
        }
    }
    Apply();
}

void VirtualCamera::SnapToTargets() {
    const float p = _positionDamping, r = _rotationDamping;
    // Zero damping makes the factor 1 even for dt = 0; with damping left on, a zero step would not
    // move at all.
    _positionDamping = _rotationDamping = 0.0f;
    Step(0.0f);
    _positionDamping = p;
    _rotationDamping = r;
}

float VirtualCamera::VerticalFieldOfView(float aspect) const {
    if (_minHorizontalFieldOfView <= 0.0f || aspect <= 0.0f) return _fieldOfView;
    // Short of a half turn, where the projection breaks down.
    constexpr float kWidest = 170.0f;
    const float halfWidth = std::tan(glm::radians(std::min(_minHorizontalFieldOfView, kWidest)) * 0.5f);
    // With a minimum of 60 degrees and aspect 0.5, this is 2 * atan(0.577 / 0.5), about 98
    // degrees; at 16:9 it is about 36, so a _fieldOfView of 60 stands.
    const float fitting = 2.0f * glm::degrees(std::atan(halfWidth / aspect));
    return std::max(_fieldOfView, std::min(fitting, kWidest));
}

void VirtualCamera::Apply() {
    if (Live() != this) return;
    Camera* cam = OutputCamera();
    if (!cam) return;
    cam->SetFieldOfView(VerticalFieldOfView(cam->Aspect()));
    Transform& ct = cam->GetTransform();
    // Skipped when the rig shares the camera's own transform, which Step has already moved.
    if (&ct != &GetTransform()) ct.SetPositionAndRotation(GetTransform().GetPosition(), GetTransform().GetRotation());
}

void VirtualCamera::LateUpdate() { Step(_ignoresTimeScale ? Time::UnscaledDeltaTime() : Time::DeltaTime()); }

}  // namespace tether
