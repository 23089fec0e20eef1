/*
 * Rewrites a particle system's particles each frame so that they bend toward a target position.
 * OnEnable finds the system on the same object and sizes the buffers; LateUpdate then resolves the
 * target through finalTargetPosition, reads the particles, moves them and writes them back. The
 * start positions must last between frames, while the particle buffers are refilled each time. A
 * linked system can copy the motion, particle for particle.
 */
#include "components/ParticlesTargetFollow.h"

#include "engine/reflect/Serializer.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/math/Plane.h"
#include "engine/render/Camera.h"

namespace tether {

TETHER_ENUM_NAMES(ParticlesTargetFollow::PositionOverrideType, {ParticlesTargetFollow::PositionOverrideType::None, "None"},
                  {ParticlesTargetFollow::PositionOverrideType::Scripted, "Scripted"},
                  {ParticlesTargetFollow::PositionOverrideType::CameraToCamera, "CameraToCamera"},
                  {ParticlesTargetFollow::PositionOverrideType::CameraProjection, "CameraProjection"})

TETHER_REGISTER(ParticlesTargetFollow) {
    type.Field("target", &ParticlesTargetFollow::_target);
    type.Field("positionOverrideType", &ParticlesTargetFollow::_positionOverrideType);
    type.Field("cameraA", &ParticlesTargetFollow::_cameraA);
    type.Field("cameraB", &ParticlesTargetFollow::_cameraB);
    type.Field("keepProjectionDistance", &ParticlesTargetFollow::_keepProjectionDistance);
    type.Field("maxParticlesCount", &ParticlesTargetFollow::_maxParticlesCount,
               FieldLimits::Count(ParticlesTargetFollow::MAX_PARTICLES_COUNT));
    type.Field("followFromLifetime", &ParticlesTargetFollow::_followFromLifetime);
    type.Field("positionOverLifetime", &ParticlesTargetFollow::_positionOverLifetime);
    type.Field("linkedParticleSystem", &ParticlesTargetFollow::_linkedParticleSystem);
}

ParticlesTargetFollow::ParticlesTargetFollow() = default;

void ParticlesTargetFollow::SetCameras(Camera* a, Camera* b) {
    _cameraA.SetDirectReference(a);
    _cameraB.SetDirectReference(b);
}

void ParticlesTargetFollow::SetMaxParticlesCount(int count) {
    const int clamped = std::clamp(count, 0, MAX_PARTICLES_COUNT);
    if (clamped == _maxParticlesCount) return;
    _maxParticlesCount = clamped;
    ResizeBuffers();
}

void ParticlesTargetFollow::SetFollowFromLifetime(float part) { _followFromLifetime = std::clamp(part, 0.0f, 1.0f); }

// Runs on enable and when the maximum changes. The sizes bound how many particles LateUpdate
// reads, and all three must match because one index serves them all.
void ParticlesTargetFollow::ResizeBuffers() {
    // Authored values pass through the same limits as the setters.
    _maxParticlesCount = std::clamp(_maxParticlesCount, 0, MAX_PARTICLES_COUNT);
    _followFromLifetime = std::clamp(_followFromLifetime, 0.0f, 1.0f);
    const std::size_t n = std::size_t(_maxParticlesCount);
    if (_particles.size() != n) _particles.resize(n);
    if (_linkedParticles.size() != n) _linkedParticles.resize(n);
    if (_startPositions.size() != n) _startPositions.resize(n);
}

void ParticlesTargetFollow::OnEnable() {
    _particleSystem = GetGameObject().GetComponent<ParticleSystem>();
    ResizeBuffers();
}

void ParticlesTargetFollow::Play() {
    if (ParticleSystem* ps = _particleSystem.Get()) ps->Play();
}

// Emits the given number directly instead of starting the system.
void ParticlesTargetFollow::Play(int count) {
    if (ParticleSystem* ps = _particleSystem.Get()) ps->Emit(count);
}

// LateUpdate asks this first, because finalTargetPosition answers the origin when a camera or
// target it needs is missing.
bool ParticlesTargetFollow::hasValidPositionSource() const {
    const bool target = _target.Reference() != nullptr;
    switch (_positionOverrideType) {
        case PositionOverrideType::None: return target;
        case PositionOverrideType::Scripted: return bool(positionOverride);
        case PositionOverrideType::CameraToCamera: return _cameraA.Reference() && _cameraB.Reference() && target;
        case PositionOverrideType::CameraProjection: return _cameraB.Reference() && target;
    }
    return false;
}

Vector3 ParticlesTargetFollow::finalTargetPosition() const {
    Transform* target = _target.Reference();
    switch (_positionOverrideType) {
        case PositionOverrideType::None: return target ? target->GetPosition() : Vector3(0.0f);
        case PositionOverrideType::Scripted: return positionOverride && target ? positionOverride(*target) : Vector3(0.0f);
        case PositionOverrideType::CameraToCamera: {
            Camera* a = _cameraA.Reference();
            Camera* b = _cameraB.Reference();
            if (!a || !b || !target) return Vector3(0.0f);
            // Keeping the projection distance puts the result at this object's depth before camera
            // B; otherwise the target's depth from camera A is carried over.
            return _keepProjectionDistance
                       ? ConvertWorldPositionBetweenCameras(target->GetPosition(), *a, *b, GetTransform().GetPosition())
                       : ConvertWorldPositionBetweenCameras(target->GetPosition(), *a, *b);
        }
        case PositionOverrideType::CameraProjection: {
            Camera* b = _cameraB.Reference();
            if (!b || !target) return Vector3(0.0f);
            // Camera B serves on both sides: the target keeps its place on the screen but moves to
            // this object's depth.
            return ConvertWorldPositionBetweenCameras(target->GetPosition(), *b, *b, GetTransform().GetPosition());
        }
    }
    return Vector3(0.0f);
}

Vector3 ParticlesTargetFollow::ConvertWorldPositionBetweenCameras(const Vector3& position, const Camera& cameraA,
                                                                  const Camera& cameraB) {
    return cameraB.ViewportToWorldPoint(cameraA.WorldToViewportPoint(position));
}

Vector3 ParticlesTargetFollow::ConvertWorldPositionBetweenCameras(const Vector3& position, const Camera& cameraA,
                                                                  const Camera& cameraB, const Vector3& source) {
    const Vector3 viewport = cameraA.WorldToViewportPoint(position);
    const Ray ray = cameraB.ViewportPointToRay(viewport);
    // The plane is square to camera B's view, so source contributes only its depth. For a camera
    // at the origin looking along +z and a source at z = 5, the result lies at z = 5 however far
    // away the target is.
    const Plane plane(-cameraB.GetTransform().Forward(), source);
    float distance = 0.0f;
    plane.Raycast(ray, distance);
    return ray.GetPoint(distance);
}

void ParticlesTargetFollow::LateUpdate() {
    ParticleSystem* ps = _particleSystem.Get();
    if (!ps || !ps->IsAlive() || ps->ParticleCount() == 0 || !hasValidPositionSource()) return;
    Vector3 target = finalTargetPosition();
    // Locally simulated particles hold positions relative to this transform, so the world target
    // is brought into the same space.
    if (ps->simulationSpace == ParticleSimulationSpace::Local) target = GetTransform().InverseTransformPoint(target);

    const int count = ps->GetParticles(_particles.data(), int(_particles.size()));
    ParticleSystem* linked = _linkedParticleSystem.Get();
    int linkedCount = linked ? linked->GetParticles(_linkedParticles.data(), int(_linkedParticles.size())) : 0;

    const float from = _followFromLifetime;
    for (int i = 0; i < count; ++i) {
        Particle& p = _particles[std::size_t(i)];
        // Age runs from 0 at birth to 1 at the end: a 2 s lifetime with 1.5 s left gives 0.25. A
        // zero lifetime counts as fully aged, which avoids the division.
        const float age = std::clamp(p.startLifetime > 0.0f ? 1.0f - p.remainingLifetime / p.startLifetime : 1.0f, 0.0f, 1.0f);
        Vector3& start = _startPositions[std::size_t(i)];
        if (age <= from) {
            // Recorded on every frame of the free part, so the pull begins at the last free
            // position.
            start = p.position;
        } else {
            // Stretches the rest of the life over 0 to 1: with from = 0.2, an age of 0.4 gives u =
            // 0.25. With from at 1 the age never exceeds it, and particles stay free throughout.
            const float u = from >= 1.0f ? 0.0f : std::clamp((age - from) / (1.0f - from), 0.0f, 1.0f);
            // The curve may leave 0 to 1 to swing back or past the target; the cap limits that to
            // twice the distance either way.
            const float k = std::clamp(_positionOverLifetime.Evaluate(u), -2.0f, 2.0f);
            // Measured from the stored start rather than the current position, so the pull does
            // not build up from frame to frame.
            p.position = start + (target - start) * k;
        }
        if (i < linkedCount) {
            _linkedParticles[std::size_t(i)].position = p.position;
            // The lifetime is copied too, so a linked particle ages along with its partner.
            _linkedParticles[std::size_t(i)].remainingLifetime = p.remainingLifetime;
        }
    }
    ps->SetParticles(_particles.data(), count);
    if (linked) linked->SetParticles(_linkedParticles.data(), std::min(count, linkedCount));
}

}  // namespace tether
