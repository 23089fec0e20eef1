/*
 * Listens for character deaths while enabled and answers each with one particle word taken from a
 * pool. OnDied checks the pool, takes a word, finds a point above the body, turns the word and
 * plays it, in that order.
 */
#include "game/services/KillWords.h"

#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/reflect/Serializer.h"
#include "game/characters/ActiveRagdoll.h"
#include "game/characters/Character.h"
#include "game/characters/DamagableCharacter.h"
#include "game/characters/RigController.h"
#include "game/roles/ILevelPlayer.h"
#include "pooling/PoolObject.h"

namespace tether {

TETHER_REGISTER(KillWords) {
    type.Field("wordFx", &KillWords::_wordFx).Field("offset", &KillWords::_offset);
}

void KillWords::OnEnable() { _died = DamagableCharacter::sDied().SubscribeScoped(this, &KillWords::OnDied); }

void KillWords::OnDisable() { _died.Reset(); }

void KillWords::OnDied(DamagableCharacter& character, const DamageResult&) {
    // A broken pool must not cut the death callbacks of the other listeners short.
    const PoolObject* pool = _wordFx.pool();
    if (!pool || _wordFx.IsInvalid() || !pool->pool()) {
        Log::Error("KillWords: wordFx has no built pool of PoolableParticle; no word is shown", this);
        // Dropping the subscription limits the error to one per enable; OnEnable subscribes again.
        _died.Reset();
        return;
    }
    PoolableParticle* word = _wordFx.Get();
    if (!word) return;

    Vector3 position = character.GetTransform().GetPosition();
    const ActiveRagdoll* ragdoll = character.Owner() ? character.Owner()->Ragdoll() : nullptr;
    if (const RigController* rig = ragdoll ? ragdoll->PhysicsRig() : nullptr) {
        const Bounds& bounds = rig->GetBounds();
        // Top centre of the bounds: a centre at y 1.0 with a half height of 0.9 gives 1.9, and the
        // default offset then lifts the word to 2.5.
        position = bounds.Center() + Vector3(0.0f, bounds.Extents().y, 0.0f);
    }
    Transform& transform = word->GetTransform();
    // The position is set before facing, because the LookAt target is computed from it. With the
    // word at x = 3 and the player at x = 1 the target is x = 5, directly away from the player.
    transform.SetPosition(position + _offset);
    // A particle word reads from behind its forward axis: it looks away from the player.
    if (ILevelPlayer* player = ILevelPlayer::Instance())
        transform.LookAt(2.0f * transform.GetPosition() - player->PlayerTransform().GetPosition());
    if (ParticleSystem* particles = word->particleSystem()) particles->Play();
    ++_shown;
}

}  // namespace tether
