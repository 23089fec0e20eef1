/*
 * Keeps a character's health, turns broken bones into damage and records which ropes hold which
 * bone. Awake sets the health, then LateInit works out what one bone is worth and starts listening
 * to the physics rig. A broken bone and a direct hit both go through TakeDamage, the one path that
 * lowers health, raises the damage callbacks and leads to death. The rope registry stands apart
 * from health, except that a breaking bone loses its entry.
 */
#include "game/characters/DamagableCharacter.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <sstream>
#include <stdexcept>

#include "engine/animation/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/physics/FixedJoint.h"
#include "engine/reflect/Serializer.h"
#include "engine/render/MeshRenderer.h"
#include "game/characters/ActiveRagdoll.h"
#include "game/characters/BoneComponent.h"
#include "game/characters/Character.h"
#include "game/characters/RigController.h"
#include "game/roles/Extenstions.h"

namespace tether {
namespace {

constexpr float kInvulnerabilityDelay = 0.2f;
// A fraction of the maximum health: with a maximum of 100, a remainder of 0.001 or less counts as
// zero.
constexpr float kHealthEpsilon = 1e-5f;

// A stream would print an infinite force as inf, so both infinities are written out by hand.
std::string FormatForce(float force) {
    if (std::isinf(force)) return force > 0 ? "Infinity" : "-Infinity";
    std::ostringstream out;
    out << force;
    return out.str();
}

}  // namespace

// Built on the first call, so it is ready even for a subscriber that runs during static
// initialisation.
CallbackList<DamagableCharacter&, const DamageResult&>& DamagableCharacter::sDiedList() {
    static CallbackList<DamagableCharacter&, const DamageResult&> list;
    return list;
}

// These lists are static and outlive the characters, so handlers from an earlier run would stay in
// them without this.
TETHER_ENGINE_RESET_CLASS(DamagableCharacter) {
    DamagableCharacter::sDiedList().Clear();
    DamagableCharacter::sDamagedList.Clear();
    DamagableCharacter::sBoneDismemberedList.Clear();
}

void DamagableCharacter::Awake() {
    const Character* character = GetGameObject().GetComponentInParent<Character>(true);
    const Transform& scaled = character ? character->GetTransform() : GetTransform();
    // Bigger characters get more health: 100 authored at a scale of 1.5 gives 150. The field is
    // changed in place, so running this twice would scale it twice.
    _maxHealth *= scaled.GetLossyScale().x;
    _invulnerabilityTimer = Timer::Create(kInvulnerabilityDelay, nullptr, nullptr, UpdateType::Update, false);
    // Starts full without telling listeners, as this is not a change in health.
    _health.SetValueWithoutNotify(_maxHealth);
    _connectedRopes.clear();
}

void DamagableCharacter::LateInit() {
    RigController* physicsRig = Ragdoll() ? Ragdoll()->PhysicsRig() : nullptr;
    int count = 0;
    if (physicsRig)
        for (const BoneComponent* c : physicsRig->ActiveBoneComponents())
            if (std::find(_ignoredBones.begin(), _ignoredBones.end(), c->Bone().boneType()) == _ignoredBones.end())
                ++count;
    // Truncated on purpose: with too few counted bones N is 0 and one broken bone kills.
    const float n = static_cast<float>(static_cast<int>(_bonesCountMultiplier * static_cast<float>(count)));
    // With 15 counted bones and a multiplier of 0.5, 7.5 is cut to 7; a maximum of 100 then makes
    // each break cost about 14.29, and the seventh kills. With no physics rig the count is 0 and
    // the cost is infinite.
    _oneBoneHPWeight = n == 0.0f ? std::numeric_limits<float>::infinity() : _maxHealth / n;
    if (physicsRig) physicsRig->BoneBreaked().Subscribe(this, &DamagableCharacter::OnBoneBreaked);
}

void DamagableCharacter::OnDestroy() {
    _invulnerabilityTimer.Stop();
    if (Ragdoll())
        if (RigController* physicsRig = Ragdoll()->PhysicsRig())
            physicsRig->BoneBreaked().Unsubscribe(this, &DamagableCharacter::OnBoneBreaked);
}

float DamagableCharacter::HealthNormalized() const {
    // Guards against 0 / 0, which would give NaN, and clamp would let it through.
    if (_maxHealth == 0.0f) return 0.0f;
    return std::clamp(_health.Value() / _maxHealth, 0.0f, 1.0f);
}

Vector3 DamagableCharacter::GetDamagablePosition() const {
    if (const ActiveRagdoll* ragdoll = Ragdoll())
        if (const RigController* physicsRig = ragdoll->PhysicsRig())
            if (const Transform* hips = physicsRig->Hips().transform()) return hips->GetPosition();
    return GetTransform().GetPosition();
}

// Refuses a hit during the invulnerability delay unless the damage bypasses it, and refuses every
// hit once dead. A refused hit changes no health, raises no callback and does not restart the
// timer.
DamageResult DamagableCharacter::TakeDamage(const Damage& damage) {
    if (!damage.baypassInvulnerabilityDelay && _invulnerabilityTimer.IsRunning()) return DamageResult::Fail(damage);
    if (_dead) return DamageResult::Fail(damage);
    // An infinite amount ends at 0 here, and a negative one heals, but not past the maximum.
    float health = std::clamp(_health.Value() - damage.amount, 0.0f, _maxHealth);
    // Shares of the maximum (one per broken bone) do not sum exactly in floating point: what
    // is left after the last share is rounding, not health.
    if (health <= _maxHealth * kHealthEpsilon) health = 0.0f;
    _health.SetValue(health);
    // Each accepted hit restarts the delay from zero, including one that bypassed it.
    _invulnerabilityTimer.Stop();
    _invulnerabilityTimer.Start();
    // Read back after listeners heard of the change, so health altered by one of them decides
    // whether the hit kills.
    const bool lethal = _health.Value() <= 0.0f;
    const DamageResult result = DamageResult::Success(damage, lethal, *this);
    _damaged.Invoke(result);
    sDamagedList.Invoke(*this, result);
    if (lethal) {
        // Die sets _dead before the death callbacks run, so damage dealt from inside them is
        // refused.
        Die();
        _died.Invoke(result);
        sDiedList().Invoke(*this, result);
    }
    return result;
}

void DamagableCharacter::Die() {
    _dead = true;
    ActiveRagdoll* ragdoll = Ragdoll();
    if (ragdoll) ragdoll->SetBalanceEnabled(false);
    // The joint on the owner's root object would go on holding the body in place after death.
    if (Character* owner = Owner())
        if (FixedJoint* pin = owner->GetGameObject().GetComponent<FixedJoint>()) Destroy(pin);
    if (MeshRenderer* body = _bodyRenderer.Get()) body->SetSharedMaterials(_deadMaterials);
    if (ragdoll)
        if (RigController* animationRig = ragdoll->AnimationRig())
            if (Animator* animator = animationRig->GetAnimator()) animator->SetBool(_deathBool, true);
    Extenstions::Play(_deathHaptic);
}

// Drops the bone's ropes without raising the disconnected callback.
void DamagableCharacter::ForgetRopes(const BoneComponent& bone) {
    std::erase_if(_connectedRopes, [&](const BoneRopes& e) { return e.bone == &bone; });
}

// The ropes go first, so dismemberment listeners no longer find them on this bone. Those callbacks
// come before the damage and do not depend on it: a bone torn off a dead character still raises
// them, though TakeDamage then refuses the hit.
void DamagableCharacter::OnBoneBreaked(BoneComponent& component, float breakForce) {
    ForgetRopes(component);
    const HumanBone type = component.Bone().boneType();
    Log::Info("Bone " + std::string(HumanBoneName(type)) + " breaked with force " + FormatForce(breakForce), this);
    const bool headShot = _headShotEnabled && type == HumanBone::Head;
    // Infinite damage makes a broken head lethal at any health.
    const float amount = headShot ? std::numeric_limits<float>::infinity() : _oneBoneHPWeight;
    _boneDismembered.Invoke(component);
    sBoneDismemberedList.Invoke(*this, component);
    // The true bypasses the invulnerability delay, so two bones breaking within 0.2 s both cost
    // their share.
    TakeDamage({amount, true, component.GetTransform().GetPosition(), this});
}

// The pointer leads into the vector, so adding or erasing an entry can invalidate it.
DamagableCharacter::BoneRopes* DamagableCharacter::FindRopes(const BoneComponent* bone) {
    for (BoneRopes& e : _connectedRopes)
        if (e.bone == bone) return &e;
    return nullptr;
}

void DamagableCharacter::RegisterRope(IRope& rope, BoneComponent* boneComponent, const ConnectedPoint& point) {
    if (!boneComponent) throw std::invalid_argument("Can't register rope without BoneComponent!");
    if (BoneRopes* entry = FindRopes(boneComponent)) {
        // Registering the same rope on the same bone twice adds nothing and raises no second
        // callback.
        if (std::find(entry->ropes.begin(), entry->ropes.end(), &rope) != entry->ropes.end()) return;
        // References to destroyed ropes are cleared out only when another rope is added to the
        // bone.
        std::erase_if(entry->ropes, [](const RopeRef& r) { return !r.Get(); });
        entry->ropes.emplace_back(&rope);
    } else {
        _connectedRopes.push_back({boneComponent, {RopeRef(&rope)}});
    }
    // Raised once the rope is in the registry, so a listener can already find it there.
    _ropeConnected.Invoke(rope, *boneComponent, point);
}

void DamagableCharacter::UnregisterRope(IRope& rope, BoneComponent* boneComponent, const ConnectedPoint& point) {
    if (!boneComponent) throw std::invalid_argument("Can't unregister rope without BoneComponent!");
    BoneRopes* entry = FindRopes(boneComponent);
    // A bone that broke has no entry left, so its ropes can still be unregistered later, without
    // effect or callback.
    if (!entry) return;
    const auto it = std::find(entry->ropes.begin(), entry->ropes.end(), &rope);
    if (it == entry->ropes.end()) return;
    entry->ropes.erase(it);
    _ropeDisconnected.Invoke(rope, *boneComponent, point);
    // The callback may have changed the registry: look the entry up again.
    if (BoneRopes* now = FindRopes(boneComponent); now && now->ropes.empty())
        _connectedRopes.erase(_connectedRopes.begin() + (now - _connectedRopes.data()));
}

// A broken bone counts as free. The entry's existence is not enough, since it may hold only
// destroyed ropes, so at least one must still be alive.
bool DamagableCharacter::IsRopeConnectedToBone(HumanBone bone) const {
    const ActiveRagdoll* ragdoll = Ragdoll();
    const RigController* physicsRig = ragdoll ? ragdoll->PhysicsRig() : nullptr;
    BoneComponent* component = nullptr;
    if (!physicsRig || !physicsRig->TryGetBoneComponent(bone, component) || component->Breaked()) return false;
    for (const BoneRopes& e : _connectedRopes)
        if (e.bone == component)
            return std::any_of(e.ropes.begin(), e.ropes.end(), [](const RopeRef& r) { return r.Get(); });
    return false;
}

// Appends without clearing the list first. A rope tied to two bones appears twice.
void DamagableCharacter::EnumerateConnectedRopes(std::vector<IRope*>& out) const {
    for (const BoneRopes& e : _connectedRopes)
        for (const RopeRef& rope : e.ropes)
            if (IRope* live = rope.Get()) out.push_back(live);
}

TETHER_REGISTER(DamagableCharacter) {
    type.Field("ignoredBones", &DamagableCharacter::_ignoredBones)
        .Field("bodyRenderer", &DamagableCharacter::_bodyRenderer)
        .Field("bonesCountMultiplier", &DamagableCharacter::_bonesCountMultiplier)
        .Field("maxHealth", &DamagableCharacter::_maxHealth)
        .Field("headShotEnabled", &DamagableCharacter::_headShotEnabled)
        .Field("headBoneForce", &DamagableCharacter::_headBoneForce)
        .Field("deadMaterials", &DamagableCharacter::_deadMaterials)
        .Field("deathBool", &DamagableCharacter::_deathBool)
        .Field("deathHaptic", &DamagableCharacter::_deathHaptic);
}

}  // namespace tether
