/*
 * Simulates particles on the CPU: emits them by rate, in timed bursts or on request, moves them
 * under gravity, bounces them off planes and world colliders, and drops them when their lifetime
 * runs out. Update passes a time step to Simulate, which moves the living, erases the dead, emits
 * new ones and then reports collisions. Emission ends in EmitOne, which enforces maxParticles.
 * Positions and velocities are stored in the simulation space, so code that meets the world
 * converts them on the way in and out. Play starts a cycle; the stop action runs once emission has
 * ended and no particle is left.
 */
#include "engine/render/ParticleSystem.h"

#include "engine/reflect/Serializer.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/Engine.h"
#include "engine/core/EngineLifetime.h"
#include "engine/core/GameObject.h"
#include "engine/core/InstanceList.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"

namespace tether {

TETHER_ENUM_NAMES(ParticleShape, {ParticleShape::Point, "Point"}, {ParticleShape::Sphere, "Sphere"},
                  {ParticleShape::Hemisphere, "Hemisphere"}, {ParticleShape::Cone, "Cone"})
TETHER_ENUM_NAMES(ParticleSimulationSpace, {ParticleSimulationSpace::Local, "Local"}, {ParticleSimulationSpace::World, "World"})
TETHER_ENUM_NAMES(ParticleStopAction, {ParticleStopAction::None, "None"}, {ParticleStopAction::Disable, "Disable"},
                  {ParticleStopAction::Destroy, "Destroy"}, {ParticleStopAction::Callback, "Callback"})

TETHER_REGISTER(ParticleBurst) {
    type.Field("time", &ParticleBurst::time);
    type.Field("count", &ParticleBurst::count, FieldLimits::Count(ParticleSystem::kMaxParticles));
    // Zero or less repeats the burst without end; see CountBursts.
    type.Field("cycles", &ParticleBurst::cycles);
    type.Field("interval", &ParticleBurst::interval);
}

TETHER_REGISTER(ParticleSystem) {
    type.Field("duration", &ParticleSystem::duration);
    type.Field("looping", &ParticleSystem::looping);
    type.Field("playOnAwake", &ParticleSystem::playOnAwake);
    type.Field("startLifetime", &ParticleSystem::startLifetime);
    type.Field("startSpeed", &ParticleSystem::startSpeed);
    type.Field("startSize", &ParticleSystem::startSize);
    type.Field("startColor", &ParticleSystem::startColor);
    type.Field("gravityModifier", &ParticleSystem::gravityModifier);
    type.Field("maxParticles", &ParticleSystem::maxParticles, FieldLimits::Count(kMaxParticles));
    type.Field("rateOverTime", &ParticleSystem::rateOverTime);
    type.Field("bursts", &ParticleSystem::bursts);
    type.Field("shape", &ParticleSystem::shape);
    type.Field("shapeRadius", &ParticleSystem::shapeRadius);
    type.Field("shapeAngle", &ParticleSystem::shapeAngle);
    type.Field("sizeOverLifetime", &ParticleSystem::sizeOverLifetime);
    type.Field("colorOverLifetime", &ParticleSystem::colorOverLifetime);
    type.Field("simulationSpace", &ParticleSystem::simulationSpace);
    type.Field("stopAction", &ParticleSystem::stopAction);
    type.Field("useUnscaledTime", &ParticleSystem::useUnscaledTime);
    type.Field("collision", &ParticleSystem::collision);
    type.Field("collisionPlanes", &ParticleSystem::collisionPlanes);
    type.Field("bounce", &ParticleSystem::bounce);
    type.Field("lifetimeLoss", &ParticleSystem::lifetimeLoss);
    type.Field("collisionRadius", &ParticleSystem::collisionRadius);
    type.Field("collideWithWorld", &ParticleSystem::collideWithWorld);
    type.Field("collisionLayers", &ParticleSystem::collisionLayers);
    type.Field("collisionSubEmitter", &ParticleSystem::collisionSubEmitter);
    type.Field("material", &ParticleSystem::material);
}

namespace {
InstanceList<ParticleSystem>& Registry() {
    static InstanceList<ParticleSystem> all;
    return all;
}
// One query shared by all systems. While it is set, Collide uses it in place of the physics sweep,
// whatever collideWithWorld says.
ParticleSystem::CollisionQuery& Query() {
    static ParticleSystem::CollisionQuery query;
    return query;
}
constexpr float kGravity = -9.81f;
constexpr std::uint32_t kFirstSeed = 12345;
std::uint32_t gSeed = kFirstSeed;
}  // namespace

// The next engine's particles draw the same numbers as the first's, and query nothing stale.
TETHER_ENGINE_RESET(ParticleSystemState) {
    gSeed = kFirstSeed;
    Query() = nullptr;
}

const std::vector<ParticleSystem*>& ParticleSystem::All() { return Registry().All(); }
void ParticleSystem::SetCollisionQuery(CollisionQuery q) { Query() = std::move(q); }

// Each system takes the next seed, the first 12345 and the second 12346, so their random sequences
// differ but repeat from run to run if systems are constructed in the same order.
ParticleSystem::ParticleSystem() : _random(gSeed++) {}
ParticleSystem::~ParticleSystem() { Registry().Remove(this); }

void ParticleSystem::Awake() {
    // A playing system allocates nothing: its particles and one step's collisions fit.
    const auto capacity = static_cast<std::size_t>(std::max(maxParticles, 0));
    // Reserved before Play, because bursts at time 0 add particles straight away. Collide records
    // at most one event per particle and step, so the events need the same capacity; hit objects
    // are stored once each, so a few slots are reserved and the list grows if more are struck.
    _particles.reserve(capacity);
    if (collision) {
        _events.reserve(capacity);
        _hitObjects.reserve(std::min<std::size_t>(capacity, 8));
    }
    if (playOnAwake) Play();
}

void ParticleSystem::OnEnable() { Registry().Add(this); }

void ParticleSystem::OnDisable() { Registry().Remove(this); }

void ParticleSystem::Play() {
    // Playing again restarts the cycle: a second landing gets its own burst while the first
    // one's particles live on.
    _time = 0.0f;
    _emitAccumulator = 0.0f;
    // Bursts at time 0 fire on play, not one frame late.
    CountBursts(-1.0f, 0.0f);
    _playing = true;
    _emitting = true;
}

// Without clear, the living particles play out and a later Simulate finishes the system. With
// clear, the list is empty at once and the stop action runs inside this call.
void ParticleSystem::Stop(bool clear) {
    _emitting = false;
    if (clear) _particles.clear();
    FinishIfDone();
}

void ParticleSystem::Clear() { _particles.clear(); }

void ParticleSystem::Emit(int count) {
    for (int i = 0; i < count; ++i) EmitOne();
}

// Emits with the usual shape, but centred on the given world point instead of the object. EmitOne
// places a particle around the pivot, so adding origin - pivot moves it over; in local space the
// pivot is zero.
void ParticleSystem::EmitAt(const Vector3& worldPosition, int count) {
    const bool world = simulationSpace == ParticleSimulationSpace::World;
    const Vector3 origin = world ? worldPosition : GetTransform().InverseTransformPoint(worldPosition);
    const Vector3 pivot = world ? GetTransform().GetPosition() : Vector3(0.0f);
    for (int i = 0; i < count; ++i) {
        const std::size_t before = _particles.size();
        EmitOne();
        // At the particle limit EmitOne adds nothing, and back() would be an older particle that
        // must not be shifted.
        if (_particles.size() > before) _particles.back().position += origin - pivot;
    }
}

void ParticleSystem::EmitOne() {
    if (int(_particles.size()) >= maxParticles) return;
    std::uniform_real_distribution<float> u01(0.0f, 1.0f);
    Vector3 pos(0.0f), dir(0.0f, 0.0f, 1.0f);
    switch (shape) {
        case ParticleShape::Point: break;
        case ParticleShape::Sphere:
        case ParticleShape::Hemisphere: {
            // A uniform z with a uniform angle around the axis spreads directions evenly over the
            // sphere. The hemisphere draws z from 0 to 1 and so keeps to the +Z side.
            const float z = shape == ParticleShape::Sphere ? u01(_random) * 2.0f - 1.0f : u01(_random);
            const float a = u01(_random) * 2.0f * std::numbers::pi_v<float>;
            const float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
            dir = Vector3(r * std::cos(a), r * std::sin(a), z);
            // The cube root fills the volume evenly. A plain uniform radius would crowd particles
            // at the centre: half of them would lie in the inner eighth of the volume.
            pos = dir * shapeRadius * std::cbrt(u01(_random));
            break;
        }
        case ParticleShape::Cone: {
            const float a = u01(_random) * 2.0f * std::numbers::pi_v<float>;
            // The square root spreads points evenly over the disc, for the same reason as the cube
            // root in the sphere.
            const float rr = std::sqrt(u01(_random));
            const Vector2 disc(std::cos(a) * rr, std::sin(a) * rr);
            pos = Vector3(disc * shapeRadius, 0.0f);
            // Particles tilt outwards in proportion to their distance from the axis: at the centre
            // they go straight along +Z, at the rim they lean by the full shapeAngle. With 45
            // degrees the tangent is 1, so a rim particle moves as far sideways as forwards. The
            // clamp keeps the tangent finite short of 90 degrees.
            const float spread = std::tan(glm::radians(std::clamp(shapeAngle, 0.0f, 89.0f)));
            dir = glm::normalize(Vector3(disc * spread, 1.0f));
            break;
        }
    }
    Particle p;
    p.position = pos;
    p.velocity = dir * startSpeed;
    if (simulationSpace == ParticleSimulationSpace::World) {
        const Transform& t = GetTransform();
        p.position = t.TransformPoint(pos);
        p.velocity = t.TransformDirection(p.velocity);
    }
    p.startSize = startSize;
    p.startColor = startColor;
    // The floor makes the particle start alive even when startLifetime is zero or negative.
    p.startLifetime = p.remainingLifetime = std::max(startLifetime, 1e-4f);
    _particles.push_back(p);
}

void ParticleSystem::CountBursts(float from, float to) {
    for (const ParticleBurst& b : bursts) {
        const int cycles = b.cycles <= 0 ? 1 << 30 : b.cycles;
        for (int c = 0; c < cycles; ++c) {
            // The minimum interval keeps t rising, so the break below ends the loop even for a
            // burst that repeats without end.
            const float t = b.time + float(c) * std::max(b.interval, 1e-4f);
            if (t > to) break;
            if (t > from) Emit(b.count);
        }
    }
}

// Tests one particle's move in world space, takes the earliest hit among the planes and the query
// or physics sweep, records it and bounces the particle. Simulate calls this after the particle
// has moved, with its position before the move.
void ParticleSystem::Collide(Particle& p, const Vector3& before) {
    const bool world = simulationSpace == ParticleSimulationSpace::World;
    const Transform& self = GetTransform();
    const Vector3 a = world ? before : self.TransformPoint(before);
    const Vector3 b = world ? p.position : self.TransformPoint(p.position);
    ParticleHit hit;
    bool found = false;
    // Fractions of a plane crossing stay below 1, so the first hit found beats this start value.
    float best = 2.0f;
    for (const auto& ref : collisionPlanes) {
        const Transform* plane = ref.Get();
        if (!plane) continue;
        const Vector3 n = plane->Up();
        const float da = glm::dot(a - plane->GetPosition(), n) - collisionRadius;
        const float db = glm::dot(b - plane->GetPosition(), n) - collisionRadius;
        // Only a crossing from the front to the back counts; a particle already behind the plane
        // passes freely. The distances give the fraction of the step: 0.3 before and -0.1 after
        // gives 0.3 / 0.4 = 0.75.
        if (da >= 0.0f && db < 0.0f) {
            const float t = da / (da - db);
            if (t < best) {
                best = t;
                hit.point = a + (b - a) * t;
                hit.normal = n;
                // A plane has no collider, so its Transform stands in, and GetCollisionEvents can
                // be asked for it or for its object.
                hit.collider = const_cast<Transform*>(plane);
                found = true;
            }
        }
    }
    ParticleHit physicsHit;
    if (Query() ? Query()(a, b, collisionRadius, physicsHit) : collideWithWorld && SweepWorld(a, b, physicsHit)) {
        const float t = glm::length(b - a) > 0 ? glm::length(physicsHit.point - a) / glm::length(b - a) : 0.0f;
        if (t < best) {
            hit = physicsHit;
            found = true;
        }
    }
    if (!found) return;

    Vector3 v = world ? p.velocity : self.TransformDirection(p.velocity);
    GameObject* hitObject = hit.collider ? &hit.collider->GetGameObject() : nullptr;
    // The event keeps the world-space velocity from before the bounce. A hit without a collider is
    // still recorded, but has no object to notify.
    _events.push_back(ParticleCollisionEvent{hit.point, hit.normal, v, hit.collider, hitObject});
    if (hitObject &&
        std::none_of(_hitObjects.begin(), _hitObjects.end(), [&](const Ref<GameObject>& r) { return r.Get() == hitObject; }))
        _hitObjects.emplace_back(hitObject);
    // The check against this matters: Simulate is walking _particles, and emitting into the same
    // list could reallocate it and leave p dangling.
    if (ParticleSystem* sub = collisionSubEmitter.Get(); sub && sub != this) sub->EmitAt(hit.point, 1);
    v = glm::reflect(v, hit.normal) * bounce;
    // Leaves the particle a little clear of the surface along the normal, so the next step starts
    // in front of it.
    const Vector3 rest = hit.point + hit.normal * (collisionRadius + 1e-4f);
    p.position = world ? rest : self.InverseTransformPoint(rest);
    p.velocity = world ? v : self.InverseTransformDirection(v);
    // The loss is a share of the starting lifetime, not of what remains: with a lifetime of 4 s
    // and a loss of 0.25, each hit costs 1 s. A particle brought to zero is erased after the move
    // loop.
    p.remainingLifetime -= p.startLifetime * lifetimeLoss;
}

bool ParticleSystem::SweepWorld(const Vector3& from, const Vector3& to, ParticleHit& hit) const {
    const Vector3 step = to - from;
    const float length = glm::length(step);
    // A particle that didn't move has no direction to cast along, and the division below would be
    // by zero.
    if (length <= 0.0f) return false;
    RaycastHit cast;
    if (!Physics::SphereCast(from, collisionRadius, step / length, cast, length, collisionLayers,
                             QueryTriggerInteraction::Ignore))
        return false;
    hit.point = cast.point;
    hit.normal = cast.normal;
    hit.collider = cast.collider;
    return true;
}

void ParticleSystem::Simulate(float dt) {
    // A paused step returns before the clears, so the last step's collision events stay readable.
    if (dt <= 0.0f) return;
    _events.clear();
    _hitObjects.clear();
    // Live particles move first; those born in this step start their lives at its end.
    Vector3 gravity(0.0f, kGravity * gravityModifier, 0.0f);
    // Gravity points down in the world, while local particles keep their velocities in the
    // object's axes.
    if (simulationSpace == ParticleSimulationSpace::Local) gravity = GetTransform().InverseTransformDirection(gravity);
    for (Particle& p : _particles) {
        p.remainingLifetime -= dt;
        p.velocity += gravity * dt;
        const Vector3 before = p.position;
        p.position += p.velocity * dt;
        if (collision) Collide(p, before);
    }
    std::erase_if(_particles, [](const Particle& p) { return p.remainingLifetime <= 0.0f; });
    if (_playing && _emitting) {
        const float before = _time;
        _time += dt;
        if (rateOverTime > 0.0f) {
            // Carries the fraction of a particle over to later steps. At 10 per second and steps
            // of 0.016 s, each adds 0.16; the seventh reaches 1.12, emits one and keeps 0.12.
            _emitAccumulator += rateOverTime * dt;
            const int n = int(_emitAccumulator);
            _emitAccumulator -= float(n);
            Emit(n);
        }
        CountBursts(before, std::min(_time, duration));
        if (_time >= duration) {
            if (looping) {
                // Keeps the overshoot so cycles don't drift. With a duration of 5, a step from 4.9
                // to 5.1 fires bursts up to 5, wraps to 0.1 and fires the new cycle's bursts up to
                // 0.1.
                _time -= duration;
                CountBursts(-1.0f, _time);
            } else {
                _emitting = false;
            }
        }
    }
    // Handlers run after the particle loop, so one that emits or clears here doesn't disturb it.
    // Each struck object is reported once per step, however many particles hit it.
    for (const auto& ref : _hitObjects)
        if (GameObject* go = ref.Get()) _collided.Invoke(*go);
    FinishIfDone();
}

void ParticleSystem::FinishIfDone() {
    if (!_playing || _emitting || !_particles.empty()) return;
    // Cleared before the action, so the action runs once per Play and a callback may call Play
    // again without having its restart undone.
    _playing = false;
    switch (stopAction) {
        case ParticleStopAction::None: break;
        case ParticleStopAction::Disable: GetGameObject().SetActive(false); break;
        case ParticleStopAction::Destroy: Engine::Current().Destroy(GetGameObject()); break;
        case ParticleStopAction::Callback: _stopped.Invoke(); break;
    }
}

void ParticleSystem::Update() { Simulate(useUnscaledTime ? Time::UnscaledDeltaTime() : Time::DeltaTime()); }

// Copies from the front of the list and returns how many were written; out needs room for that
// many.
int ParticleSystem::GetParticles(Particle* out, int capacity) const {
    const int n = std::min(capacity, int(_particles.size()));
    std::copy_n(_particles.begin(), n, out);
    return n;
}

// Replaces the whole list and drops entries beyond maxParticles. The values are taken as they are,
// so positions and velocities must already be in the simulation space.
void ParticleSystem::SetParticles(const Particle* in, int count) {
    count = std::clamp(count, 0, maxParticles);
    _particles.assign(in, in + count);
}

// Matches either the collider or its game object, and appends to out without clearing it. The
// events are those of the last step that advanced time.
int ParticleSystem::GetCollisionEvents(const Object* collider, std::vector<ParticleCollisionEvent>& out) const {
    int n = 0;
    for (const auto& e : _events) {
        if (e.collider != collider && e.gameObject != collider) continue;
        out.push_back(e);
        ++n;
    }
    return n;
}

// The curve scales the start size over the particle's age, from 0 at birth to 1 at death; the
// clamp keeps the lookup inside that range.
float ParticleSystem::CurrentSize(const Particle& p) const {
    return p.startSize * sizeOverLifetime.Evaluate(std::clamp(p.NormalizedAge(), 0.0f, 1.0f));
}

Color ParticleSystem::CurrentColor(const Particle& p) const {
    return p.startColor * colorOverLifetime.Evaluate(std::clamp(p.NormalizedAge(), 0.0f, 1.0f));
}

Vector3 ParticleSystem::WorldPosition(const Particle& p) const {
    return simulationSpace == ParticleSimulationSpace::World ? p.position : GetTransform().TransformPoint(p.position);
}

}  // namespace tether
