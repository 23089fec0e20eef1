#pragma once
// The physics scene as game code sees it: settings, the layer collision matrix, per-pair
// collision exclusion and queries. Everything runs on the main thread. Queries see the colliders
// as of the last step, plus any transform moved by code since (they are synced first).
#include <array>
#include <cstdint>
#include <vector>

#include "engine/math/Math.h"
#include "engine/math/Ray.h"
#include "engine/reflect/SerializerFwd.h"
#include "engine/reflect/TypeInfo.h"

namespace tether {

class Collider;
class Rigidbody;
class Transform;

// Whether a query reports trigger colliders.
enum class QueryTriggerInteraction { UseGlobal = 0, Ignore = 1, Collide = 2 };
TETHER_ENUM_NAMES(QueryTriggerInteraction, {QueryTriggerInteraction::UseGlobal, "UseGlobal"},
                  {QueryTriggerInteraction::Ignore, "Ignore"}, {QueryTriggerInteraction::Collide, "Collide"})

// One hit of a ray or sphere cast. The pointers are valid until the next step or destruction.
struct RaycastHit {
    Vector3 point{0.0f};   // on the surface that was hit
    Vector3 normal{0.0f};  // surface normal there, unit length
    float distance = 0.0f; // along the cast, from its origin
    Collider* collider = nullptr;
    Rigidbody* rigidbody = nullptr;  // the collider's body, or null
    Transform* transform = nullptr;  // the body's transform, or the collider's without a body
};

// Simulation settings; the world reads them when it is made and whenever they are set.
struct PhysicsSettings {
    TETHER_VALUE_TYPE(PhysicsSettings)

    Vector3 gravity{0.0f, -9.81f, 0.0f};
    int defaultSolverIterations = 6;
    int defaultSolverVelocityIterations = 1;
    float defaultMaxAngularSpeed = 7.0f;
    // Below these speeds (m/s and rad/s) for a while a body goes to sleep.
    float sleepLinearThreshold = 0.1f;
    float sleepAngularThreshold = 0.1f;
    bool queriesHitTriggers = true;
    // collisionMatrix[i] has bit j set when layers i and j collide (authored as 32 numbers; the
    // matrix is made symmetric when set).
    std::array<std::uint32_t, 32> collisionMatrix;

    PhysicsSettings() { collisionMatrix.fill(0xFFFFFFFFu); }
};

class Physics {
public:
    static constexpr std::uint32_t kAllLayers = 0xFFFFFFFFu;
    static constexpr int kIgnoreRaycastLayer = 2;
    static constexpr std::uint32_t kDefaultRaycastLayers = ~(1u << kIgnoreRaycastLayer);

    // Settings of the current engine's world: each engine starts from the defaults, and
    // setting them needs a running engine (the world is made for it).
    static const PhysicsSettings& Settings();
    static void SetSettings(const PhysicsSettings& settings);
    static void ResetSettings();

    static Vector3 GetGravity() { return Settings().gravity; }
    static void SetGravity(const Vector3& gravity);
    static int DefaultSolverIterations() { return Settings().defaultSolverIterations; }
    static int DefaultSolverVelocityIterations() { return Settings().defaultSolverVelocityIterations; }
    static float DefaultMaxAngularSpeed() { return Settings().defaultMaxAngularSpeed; }

    // The layer collision matrix. Changing it re-filters pairs already touching.
    static void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
    static bool GetIgnoreLayerCollision(int layerA, int layerB);

    // Per-pair exclusion: the two colliders pass through each other (no contacts, no events).
    // Kept until cleared, even while either collider is disabled.
    static void IgnoreCollision(Collider& a, Collider& b, bool ignore = true);
    static bool GetIgnoreCollision(const Collider& a, const Collider& b);

    // Casts. `direction` need not be unit length (a zero direction hits nothing); maxDistance
    // is along it in world units. Only layers in `layerMask` are hit. Colliders the cast starts
    // inside are not reported. Returns whether something was hit, and the nearest hit.
    static bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                        float maxDistance = kInfinity, std::uint32_t layerMask = kDefaultRaycastLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static bool Raycast(const Vector3& origin, const Vector3& direction, float maxDistance = kInfinity,
                        std::uint32_t layerMask = kDefaultRaycastLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    // Every hit along the ray, nearest first, into `hits` (cleared first). Returns the count.
    static int RaycastAll(const Vector3& origin, const Vector3& direction, std::vector<RaycastHit>& hits,
                          float maxDistance = kInfinity, std::uint32_t layerMask = kDefaultRaycastLayers,
                          QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = kInfinity,
                        std::uint32_t layerMask = kDefaultRaycastLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal) {
        return Raycast(ray.Origin(), ray.Direction(), hit, maxDistance, layerMask, triggers);
    }
    // A sphere of `radius` swept along the direction.
    static bool SphereCast(const Vector3& origin, float radius, const Vector3& direction, RaycastHit& hit,
                           float maxDistance = kInfinity, std::uint32_t layerMask = kDefaultRaycastLayers,
                           QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static bool SphereCast(const Ray& ray, float radius, RaycastHit& hit, float maxDistance = kInfinity,
                           std::uint32_t layerMask = kDefaultRaycastLayers,
                           QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal) {
        return SphereCast(ray.Origin(), radius, ray.Direction(), hit, maxDistance, layerMask, triggers);
    }
    // Colliders overlapping a sphere, into `results` (cleared first). Returns the count.
    static int OverlapSphere(const Vector3& center, float radius, std::vector<Collider*>& results,
                             std::uint32_t layerMask = kAllLayers,
                             QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

    // Pushes transforms moved by code and changed colliders into the simulation now (queries do
    // this themselves).
    static void SyncTransforms();

    // Runs one step now, as the engine's physics moment does (tests and tools).
    static void Simulate(float step);

    static constexpr float kInfinity = 3.402823466e+38f;
};

}  // namespace tether
