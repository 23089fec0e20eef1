/*
 * Makes the authored physics settings serializable and hands them to the physics world once their
 * asset has loaded.
 */
#include "engine/physics/PhysicsSettingsAsset.h"

#include "engine/reflect/Serializer.h"

namespace tether {

// Needs a running engine, since the settings belong to that engine's world.
void PhysicsSettingsAsset::OnLoaded() { Physics::SetSettings(_settings); }

TETHER_REGISTER(PhysicsSettingsAsset) { type.Field("settings", &PhysicsSettingsAsset::_settings); }

TETHER_REGISTER(PhysicsSettings) {
    type.Field("gravity", &PhysicsSettings::gravity);
    // The world raises anything below 1 to 1, so an authored 0 still gives one iteration.
    type.Field("defaultSolverIterations", &PhysicsSettings::defaultSolverIterations);
    type.Field("defaultSolverVelocityIterations", &PhysicsSettings::defaultSolverVelocityIterations);
    type.Field("defaultMaxAngularSpeed", &PhysicsSettings::defaultMaxAngularSpeed);
    type.Field("sleepLinearThreshold", &PhysicsSettings::sleepLinearThreshold);
    type.Field("sleepAngularThreshold", &PhysicsSettings::sleepAngularThreshold);
    type.Field("queriesHitTriggers", &PhysicsSettings::queriesHitTriggers);
    // One number per layer: 4294967295 sets all 32 bits, 4294967291 clears only bit 2.
    type.Field("collisionMatrix", &PhysicsSettings::collisionMatrix);
}

}  // namespace tether
