#pragma once
// Particle emitters: bursts and a steady rate, lifetime, speed, gravity, size and colour over
// life, collisions with planes or with the physics world, and a stop action.
//
// The system simulates in Update on scaled time. Particles live in the emitter's local space
// or in world space (SimulationSpace). When it stops (not emitting and no particle left) it
// runs its stop action; Callback raises Stopped, which is how pooled effects return home.
#include <cstdint>
#include <functional>
#include <random>
#include <vector>

#include "engine/core/CallbackList.h"
#include "engine/core/Component.h"
#include "engine/math/AnimationCurve.h"
#include "engine/math/Color.h"
#include "engine/math/Gradient.h"
#include "engine/render/Material.h"

namespace tether {

class GameObject;
class Transform;

struct Particle {
    Vector3 position{0.0f};
    Vector3 velocity{0.0f};
    // Orientation in Euler degrees (for emitters whose particles carry one, like splatters).
    Vector3 rotation3D{0.0f};
    float startSize = 1.0f;
    Color startColor{1, 1, 1, 1};
    float remainingLifetime = 1.0f;
    float startLifetime = 1.0f;

    // 0 at birth, 1 at death.
    float NormalizedAge() const { return startLifetime > 0.0f ? 1.0f - remainingLifetime / startLifetime : 1.0f; }
};

struct ParticleBurst {
    TETHER_VALUE_TYPE(ParticleBurst)
    float time = 0.0f;   // seconds into the cycle
    int count = 10;
    int cycles = 1;      // 0 repeats for as long as the system plays
    float interval = 0.01f;
};

// One particle hitting a collider during the last simulation step.
struct ParticleCollisionEvent {
    Vector3 intersection{0.0f};
    Vector3 normal{0.0f, 1.0f, 0.0f};
    Vector3 velocity{0.0f};
    const Object* collider = nullptr;  // the plane's transform, or what the physics world hit
    const GameObject* gameObject = nullptr;  // the scene object `collider` sits on
};

// What a collision query reports.
struct ParticleHit {
    Vector3 point{0.0f};
    Vector3 normal{0.0f, 1.0f, 0.0f};
    Component* collider = nullptr;
};

enum class ParticleSimulationSpace { Local, World };
enum class ParticleStopAction { None, Disable, Destroy, Callback };
enum class ParticleShape { Point, Sphere, Hemisphere, Cone };

class ParticleSystem final : public Component {
    TETHER_TYPE(ParticleSystem, Component)

public:
    ParticleSystem();
    ~ParticleSystem() override;

    // Starts the cycle from its beginning, its bursts at time 0 at once; on a playing system too,
    // whose live particles keep living.
    void Play();
    // Stops emitting; live particles finish their lives unless `clear`.
    void Stop(bool clear = false);
    void Clear();
    // Emits `count` particles now, playing or not.
    void Emit(int count);
    // Emits `count` particles at a world point (the shape's spread and speed still apply).
    void EmitAt(const Vector3& worldPosition, int count);
    // Advances the simulation by `seconds` (Update does this with the frame time).
    void Simulate(float seconds);

    bool IsPlaying() const { return _playing; }
    bool IsEmitting() const { return _emitting; }
    // Playing or still showing particles.
    bool IsAlive() const { return _playing || !_particles.empty(); }
    int ParticleCount() const { return int(_particles.size()); }
    float PlaybackTime() const { return _time; }

    // Copies up to `capacity` live particles into `out` (oldest first); answers how many.
    int GetParticles(Particle* out, int capacity) const;
    // Replaces the live particles with `count` from `in` (at most MaxParticles).
    void SetParticles(const Particle* in, int count);
    const std::vector<Particle>& Particles() const { return _particles; }

    // Size and colour of a particle now, after the over-life multipliers.
    float CurrentSize(const Particle& p) const;
    Color CurrentColor(const Particle& p) const;

    // Raised once each time the system stops with the Callback stop action.
    CallbackSink<>& Stopped() { return _stopped; }
    // Raised after a step in which particles hit something, once per object hit.
    CallbackSink<GameObject&>& ParticleCollided() { return _collided; }
    // The collisions of the last step with `collider`, a collider (a plane's transform) or a scene
    // object, which stands for everything on it (as ParticleCollided hands it out); answers
    // how many were appended.
    int GetCollisionEvents(const Object* collider, std::vector<ParticleCollisionEvent>& out) const;

    // A world to collide with besides the authored planes: asked for the first hit on the
    // segment a particle moves along in one step (world space). Without one, systems that
    // collide with the world sweep the physics scene.
    using CollisionQuery = std::function<bool(const Vector3& from, const Vector3& to, float radius, ParticleHit& hit)>;
    static void SetCollisionQuery(CollisionQuery query);

    // Authored settings.
    float duration = 5.0f;
    bool looping = true;
    bool playOnAwake = true;
    float startLifetime = 5.0f;
    float startSpeed = 5.0f;
    float startSize = 1.0f;
    Color startColor{1, 1, 1, 1};
    float gravityModifier = 0.0f;
    // The most live particles one system may be authored to hold (and to emit in one burst).
    static constexpr int kMaxParticles = 100000;
    int maxParticles = 1000;
    float rateOverTime = 10.0f;
    std::vector<ParticleBurst> bursts;
    ParticleShape shape = ParticleShape::Cone;
    float shapeRadius = 1.0f;
    float shapeAngle = 25.0f;  // cone half-angle in degrees
    // Multipliers over a particle's life, evaluated at its normalised age (0 birth, 1 death).
    AnimationCurve sizeOverLifetime = AnimationCurve::Constant(0.0f, 1.0f, 1.0f);
    Gradient colorOverLifetime;
    ParticleSimulationSpace simulationSpace = ParticleSimulationSpace::Local;
    ParticleStopAction stopAction = ParticleStopAction::None;
    bool useUnscaledTime = false;
    bool collision = false;
    std::vector<Ref<Transform>> collisionPlanes;  // each: a plane through it, normal its up
    float bounce = 0.5f;
    float lifetimeLoss = 0.0f;  // fraction of the lifetime lost at each hit
    float collisionRadius = 0.05f;
    // Also collide with the physics scene's colliders (one sphere sweep per particle and step).
    bool collideWithWorld = false;
    std::uint32_t collisionLayers = 0xFFFFFFFFu;
    // Each particle that hits something gives birth to one particle of this system at the hit
    // (a splash, a splatter); its own emission settings choose the rest.
    Ref<ParticleSystem> collisionSubEmitter;
    Ref<Material> material;

    // Every live system, for the renderer.
    static const std::vector<ParticleSystem*>& All();
    // World-space position of a particle.
    Vector3 WorldPosition(const Particle& p) const;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void EmitOne();
    void Collide(Particle& p, const Vector3& before);
    bool SweepWorld(const Vector3& from, const Vector3& to, ParticleHit& hit) const;
    void FinishIfDone();
    void CountBursts(float from, float to);

    std::vector<Particle> _particles;
    std::vector<ParticleCollisionEvent> _events;
    std::vector<Ref<GameObject>> _hitObjects;
    std::mt19937 _random;
    float _time = 0.0f;
    float _emitAccumulator = 0.0f;
    bool _playing = false;
    bool _emitting = false;
    CallbackList<> _stopped;
    CallbackList<GameObject&> _collided;
};

}  // namespace tether
