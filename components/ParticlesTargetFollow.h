#pragma once
// Particles that fly to a target: free for the first part of their lives, then pulled along a
// curve from where they were to the target (coins flying from the world to a counter). The
// target can be a transform, a scripted position, or a point seen by one camera and shown by
// another.
#include <functional>
#include <vector>

#include "engine/core/Transform.h"
#include "engine/math/AnimationCurve.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "mvvm/ComponentReference.h"

namespace tether {

class ParticlesTargetFollow : public Component {
    TETHER_TYPE(ParticlesTargetFollow, Component)

public:
    static constexpr int MAX_PARTICLES_COUNT = 512;

    enum class PositionOverrideType { None = 0, Scripted = 1, CameraToCamera = 2, CameraProjection = 3 };

    ParticlesTargetFollow();

    void Play();
    void Play(int count);

    bool hasValidPositionSource() const;
    Vector3 finalTargetPosition() const;

    // Clamped to [0, MAX_PARTICLES_COUNT]; the buffers follow a changed count.
    void SetMaxParticlesCount(int count);
    int maxParticlesCount() const { return _maxParticlesCount; }
    // Clamped to [0, 1].
    void SetFollowFromLifetime(float part);
    float followFromLifetime() const { return _followFromLifetime; }
    void SetPositionOverLifetime(AnimationCurve curve) { _positionOverLifetime = std::move(curve); }
    void SetTarget(Transform* target) { _target.SetDirectReference(target); }
    void SetPositionOverrideType(PositionOverrideType type) { _positionOverrideType = type; }
    void SetCameras(Camera* a, Camera* b);
    void SetKeepProjectionDistance(bool keep) { _keepProjectionDistance = keep; }
    void SetLinkedParticleSystem(ParticleSystem* linked) { _linkedParticleSystem = linked; }

    // The position of a Scripted target.
    std::function<Vector3(Transform&)> positionOverride;

    // Where `position` seen by camera A shows for camera B (same viewport point and depth).
    static Vector3 ConvertWorldPositionBetweenCameras(const Vector3& position, const Camera& cameraA, const Camera& cameraB);
    // The same point, on the plane through projectionDistanceSource facing camera B.
    static Vector3 ConvertWorldPositionBetweenCameras(const Vector3& position, const Camera& cameraA, const Camera& cameraB,
                                                      const Vector3& projectionDistanceSource);

    void OnEnable() override;
    void LateUpdate() override;

private:
    void ResizeBuffers();

    ComponentReference<Transform> _target;
    PositionOverrideType _positionOverrideType = PositionOverrideType::None;
    ComponentReference<Camera> _cameraA;
    ComponentReference<Camera> _cameraB;
    bool _keepProjectionDistance = false;
    int _maxParticlesCount = 50;
    float _followFromLifetime = 0.2f;
    AnimationCurve _positionOverLifetime = AnimationCurve::EaseInOut(0.0f, 0.0f, 1.0f, 1.0f);
    Ref<ParticleSystem> _linkedParticleSystem;

    Ref<ParticleSystem> _particleSystem;
    std::vector<Particle> _particles;
    std::vector<Particle> _linkedParticles;
    std::vector<Vector3> _startPositions;
};

}  // namespace tether
