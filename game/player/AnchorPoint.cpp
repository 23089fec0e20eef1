/*
 * Registers the model and caches the object's own rigid body, so GetRigidbody gives null until
 * Awake has run.
 */
#include "game/player/AnchorPoint.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Rigidbody.h"
#include "engine/reflect/Serializer.h"

namespace tether {

TETHER_REGISTER(AnchorPoint) {
    type.Field("model", &AnchorPoint::_model);
}

void AnchorPoint::Awake() {
    _rigidbody = GetGameObject().GetComponent<Rigidbody>();
}

}  // namespace tether
