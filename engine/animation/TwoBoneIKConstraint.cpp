#include "engine/animation/TwoBoneIKConstraint.h"

#include <algorithm>
#include <cmath>

#include "engine/reflect/Serializer.h"

namespace tether {

TETHER_REGISTER(TwoBoneIKConstraint) {
    type.Field("root", &TwoBoneIKConstraint::_root);
    type.Field("mid", &TwoBoneIKConstraint::_mid);
    type.Field("tip", &TwoBoneIKConstraint::_tip);
    type.Field("target", &TwoBoneIKConstraint::_target);
    type.Field("hint", &TwoBoneIKConstraint::_hint);
    type.Field("targetPositionWeight", &TwoBoneIKConstraint::_targetPositionWeight);
    type.Field("targetRotationWeight", &TwoBoneIKConstraint::_targetRotationWeight);
    type.Field("hintWeight", &TwoBoneIKConstraint::_hintWeight);
}

namespace {
constexpr float kEpsilon = 1e-5f;

float AngleBetween(const Vector3& u, const Vector3& v) {
    return std::acos(std::clamp(glm::dot(glm::normalize(u), glm::normalize(v)), -1.0f, 1.0f));
}

// A unit vector perpendicular to `v` (nonzero).
Vector3 AnyPerpendicular(const Vector3& v) {
    const Vector3 c = glm::cross(v, std::abs(v.y) < 0.99f * glm::length(v) ? kVector3Up : kVector3Right);
    return glm::normalize(c);
}
}  // namespace

void TwoBoneIKConstraint::SetBones(Transform* root, Transform* mid, Transform* tip) {
    _root = root;
    _mid = mid;
    _tip = tip;
}

void TwoBoneIKConstraint::SetTargetPositionWeight(float w) { _targetPositionWeight = std::clamp(w, 0.0f, 1.0f); }
void TwoBoneIKConstraint::SetTargetRotationWeight(float w) { _targetRotationWeight = std::clamp(w, 0.0f, 1.0f); }
void TwoBoneIKConstraint::SetHintWeight(float w) { _hintWeight = std::clamp(w, 0.0f, 1.0f); }

void TwoBoneIKConstraint::Evaluate() {
    Transform* root = _root.Get();
    Transform* mid = _mid.Get();
    Transform* tip = _tip.Get();
    Transform* target = _target.Get();
    const float weight = std::clamp(_weight, 0.0f, 1.0f);
    if (!root || !mid || !tip || !target || weight <= 0.0f) return;

    const Vector3 a = root->GetPosition();
    const Vector3 b = mid->GetPosition();
    const Vector3 c = tip->GetPosition();
    const Quaternion rootWorld = root->GetRotation();
    const Quaternion midWorld = mid->GetRotation();
    const Quaternion tipWorld = tip->GetRotation();
    const Vector3 t = glm::mix(c, target->GetPosition(), weight * std::clamp(_targetPositionWeight, 0.0f, 1.0f));
    const Quaternion tipGoal =
        glm::slerp(tipWorld, target->GetRotation(), weight * std::clamp(_targetRotationWeight, 0.0f, 1.0f));
    Transform* hint = _hint.Get();
    const float hintWeight = hint ? weight * std::clamp(_hintWeight, 0.0f, 1.0f) : 0.0f;

    const float lab = glm::length(b - a);
    const float lcb = glm::length(c - b);
    const Vector3 ac = c - a;
    const Vector3 at = t - a;
    if (lab < kEpsilon || lcb < kEpsilon || glm::length(ac) < kEpsilon) return;
    // The reachable band: a target too far straightens the chain, one too close folds it.
    const float lat = std::clamp(glm::length(at), std::max(std::abs(lab - lcb), kEpsilon), lab + lcb);

    // Interior angles at root and mid, now and wanted (law of cosines).
    const float rootNow = AngleBetween(ac, b - a);
    const float midNow = AngleBetween(a - b, c - b);
    const float rootWanted = std::acos(std::clamp((lcb * lcb - lab * lab - lat * lat) / (-2.0f * lab * lat), -1.0f, 1.0f));
    const float midWanted = std::acos(std::clamp((lat * lat - lab * lab - lcb * lcb) / (-2.0f * lab * lcb), -1.0f, 1.0f));

    // The bending plane. A straight chain has none: bend toward the hint, else the way the mid
    // faces.
    Vector3 bend = glm::cross(ac, b - a);
    if (glm::length(bend) < kEpsilon * lab) {
        const Vector3 side = hint ? hint->GetPosition() - a : midWorld * kVector3Forward;
        bend = glm::cross(ac, side);
        if (glm::length(bend) < kEpsilon) bend = AnyPerpendicular(ac);
    }
    bend = glm::normalize(bend);
    Vector3 aim = glm::cross(ac, at);
    const float aimAngle = glm::length(at) > kEpsilon ? AngleBetween(ac, at) : 0.0f;
    aim = glm::length(aim) > kEpsilon ? glm::normalize(aim) : bend;

    // All about world axes: bend root and mid in their plane so the tip lands on the line it
    // was on at the wanted distance, then aim that line at the target.
    const Quaternion rootBend = glm::angleAxis(rootWanted - rootNow, bend);
    const Quaternion midBend = glm::angleAxis(midWanted - midNow, bend);
    const Quaternion rootAim = glm::angleAxis(aimAngle, aim);
    root->SetRotation(glm::normalize(rootAim * rootBend * rootWorld));
    mid->SetRotation(glm::normalize(rootAim * midBend * rootBend * midWorld));

    if (hintWeight > 0.0f) {
        // Swing the solved chain about the root-to-target axis until the mid faces the hint.
        const Vector3 axis = glm::normalize(at);
        const Vector3 toMid = mid->GetPosition() - a;
        const Vector3 toHint = hint->GetPosition() - a;
        const Vector3 midOff = toMid - glm::dot(toMid, axis) * axis;
        const Vector3 hintOff = toHint - glm::dot(toHint, axis) * axis;
        if (glm::length(midOff) > kEpsilon && glm::length(hintOff) > kEpsilon) {
            const Vector3 m = glm::normalize(midOff), h = glm::normalize(hintOff);
            const float angle = std::atan2(glm::dot(glm::cross(m, h), axis), glm::dot(m, h));
            root->SetRotation(glm::normalize(glm::angleAxis(angle * hintWeight, axis) * root->GetRotation()));
        }
    }
    tip->SetRotation(glm::normalize(tipGoal));
}

}  // namespace tether
