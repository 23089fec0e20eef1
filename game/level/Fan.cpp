/*
 * Drives a rigidbody's spin at each physics step, and does nothing without one. The limit is set
 * again before the torque, so changes through the setters apply from the next step.
 */
#include "game/level/Fan.h"

#include "engine/reflect/Serializer.h"

namespace tether {

void Fan::FixedUpdate() {
    Rigidbody* body = _rigidbody.Get();
    if (!body) return;
    body->SetMaxAngularVelocity(_maxAngularVelocity);
    body->AddRelativeTorque(_relativeTorgue, _forceMode);
}

TETHER_REGISTER(Fan) {
    type.Field("rigidbody", &Fan::_rigidbody)
        .Field("forceMode", &Fan::_forceMode)
        .Field("relativeTorgue", &Fan::_relativeTorgue)
        .Field("maxAngularVelocity", &Fan::_maxAngularVelocity)
        .Field("connectionConfig", &Fan::_connectionConfig);
}

}  // namespace tether
