/*
 * Each evaluation puts the object back in its rest pose unless the animator writes it, averages
 * the poses its sources ask for by their weights, and moves the object toward that average by the
 * constraint's weight. Enabling stores the rest pose and measures one offset per source. Replacing
 * the sources or changing the offset mode measures again, which keeps both lists equally long;
 * Evaluate blends nothing while their lengths differ.
 */
#include "engine/animation/MultiParentConstraint.h"

#include <algorithm>

#include "engine/animation/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/reflect/Serializer.h"

namespace tether {

TETHER_REGISTER(WeightedTransform) {
    type.Field("transform", &WeightedTransform::transform);
    type.Field("weight", &WeightedTransform::weight);
}
TETHER_REGISTER(MultiParentConstraint) {
    type.Field("constrainedObject", &MultiParentConstraint::_constrainedObject);
    type.Field("sources", &MultiParentConstraint::_sources);
    type.Field("maintainOffset", &MultiParentConstraint::_maintainOffset);
    type.Field("constrainPosition", &MultiParentConstraint::_constrainPosition);
    type.Field("constrainRotation", &MultiParentConstraint::_constrainRotation);
}

Transform& MultiParentConstraint::GetConstrainedObject() const {
    Transform* t = _constrainedObject.Get();
    return t ? *t : GetTransform();
}

void MultiParentConstraint::SetConstrainedObject(Transform* object) {
    _constrainedObject = object;
    if (IsActiveAndEnabled()) OnEnable();
}

void MultiParentConstraint::SetSources(std::vector<WeightedTransform> sources) {
    _sources = std::move(sources);
    MeasureOffsets();
}

void MultiParentConstraint::SetSourceWeight(std::size_t index, float weight) {
    if (index < _sources.size()) _sources[index].weight = std::max(0.0f, weight);
}

void MultiParentConstraint::SetMaintainOffset(bool maintain) {
    _maintainOffset = maintain;
    MeasureOffsets();
}

void MultiParentConstraint::OnEnable() {
    RigConstraint::OnEnable();
    const Transform& object = GetConstrainedObject();
    _restPosition = object.GetLocalPosition();
    _restRotation = object.GetLocalRotation();
    MeasureOffsets();
}

void MultiParentConstraint::MeasureOffsets() {
    // Identity offsets are the default: without a kept offset, a source asks for exactly its own
    // pose. Missing sources keep the identity too, so the indices still match.
    _offsets.assign(_sources.size(), Offset{});
    if (!_maintainOffset) return;
    const Transform& object = GetConstrainedObject();
    const Vector3 p = object.GetPosition();
    const Quaternion r = object.GetRotation();
    for (std::size_t i = 0; i < _sources.size(); ++i)
        if (const Transform* s = _sources[i].transform.Get()) {
            const Quaternion inv = glm::inverse(s->GetRotation());
            // The object's pose in the source's space. With an unrotated source at x = 1 and the
            // object at x = 3 the offset is 2; once the source moves to x = 5 it asks for x = 7.
            _offsets[i] = Offset{inv * (p - s->GetPosition()), inv * r};
        }
}

void MultiParentConstraint::Evaluate() {
    const float weight = std::clamp(_weight, 0.0f, 1.0f);
    Transform& object = GetConstrainedObject();
    const Animator* animator = GetAnimator();
    // Comes before the weight test, so a weight of 0 still gives the rest pose back.
    if (!animator || !animator->IsAnimated(object)) object.SetLocalPositionAndRotation(_restPosition, _restRotation);
    if (weight <= 0.0f || _offsets.size() != _sources.size()) return;

    float total = 0.0f;
    Vector3 position{0.0f};
    Vector4 rotationSum{0.0f};
    Quaternion first{1.0f, 0.0f, 0.0f, 0.0f};
    bool haveFirst = false;
    for (std::size_t i = 0; i < _sources.size(); ++i) {
        const Transform* s = _sources[i].transform.Get();
        const float w = std::max(0.0f, _sources[i].weight);
        if (!s || w <= 0.0f) continue;
        const Quaternion sr = s->GetRotation();
        position += w * (s->GetPosition() + sr * _offsets[i].position);
        Quaternion q = sr * _offsets[i].rotation;
        if (!haveFirst) {
            first = q;
            haveFirst = true;
        } else if (glm::dot(first, q) < 0.0f) {
            q = -q;  // same rotation, on the side the blend adds up on
        }
        rotationSum += w * Vector4(q.x, q.y, q.z, q.w);
        total += w;
    }
    if (total <= 0.0f) return;
    // Source weights need not add up to 1: positions 0 and 4 with weights 1 and 3 give 12 / 4 = 3.
    if (_constrainPosition) object.SetPosition(glm::mix(object.GetPosition(), position / total, weight));
    if (_constrainRotation) {
        // The sum cannot cancel out: after the sign flips no term points away from the first one,
        // and the weights are positive. Normalizing also removes the scale, so no division by the
        // total is needed.
        const Vector4 n = glm::normalize(rotationSum);
        const Quaternion blended(n.w, n.x, n.y, n.z);
        object.SetRotation(glm::normalize(glm::slerp(object.GetRotation(), blended, weight)));
    }
}

}  // namespace tether
