/*
 * Pairs each collider of one list with each of the other, so lists of 3 and 4 make 12 calls; empty
 * references are skipped.
 */
#include "game/level/IgnoreCollidersSetup.h"

#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/reflect/Serializer.h"

namespace tether {

void IgnoreCollidersSetup::Awake() {
    for (const Ref<Collider>& a : _collidersA)
        for (const Ref<Collider>& b : _collidersB)
            if (a && b) Physics::IgnoreCollision(*a, *b);
}

TETHER_REGISTER(IgnoreCollidersSetup) {
    type.Field("collidersA", &IgnoreCollidersSetup::_collidersA).Field("collidersB", &IgnoreCollidersSetup::_collidersB);
}

}  // namespace tether
