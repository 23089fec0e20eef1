#pragma once
// Moves an object to the weighted blend of several source transforms, as if it were the child
// of each of them, optionally keeping the offset it had to them when the constraint was
// enabled.
#include <vector>

#include "engine/animation/RigConstraint.h"
#include "engine/core/Transform.h"

namespace tether {

struct WeightedTransform {
    TETHER_VALUE_TYPE(WeightedTransform)
    Ref<Transform> transform;
    float weight = 1.0f;
};

class MultiParentConstraint final : public RigConstraint {
    TETHER_TYPE(MultiParentConstraint, RigConstraint)

public:
    MultiParentConstraint() = default;

    // The object moved; this component's own object when none is set.
    Transform& GetConstrainedObject() const;
    void SetConstrainedObject(Transform* object);
    // Replaces the sources. Offsets are measured again when `_maintainOffset` is set.
    void SetSources(std::vector<WeightedTransform> sources);
    const std::vector<WeightedTransform>& GetSources() const { return _sources; }
    void SetSourceWeight(std::size_t index, float weight);
    void SetMaintainOffset(bool maintain);
    void SetConstrainPosition(bool on) { _constrainPosition = on; }
    void SetConstrainRotation(bool on) { _constrainRotation = on; }

    void Evaluate() override;
    void OnEnable() override;

private:
    struct Offset {
        Vector3 position{0.0f};
        Quaternion rotation{1.0f, 0.0f, 0.0f, 0.0f};
    };
    void MeasureOffsets();

    Ref<Transform> _constrainedObject;
    std::vector<WeightedTransform> _sources;
    bool _maintainOffset = false;
    bool _constrainPosition = true;
    bool _constrainRotation = true;

    std::vector<Offset> _offsets;
    // The object's own local pose, which it returns to before each evaluation unless the
    // animator writes it, so a partial weight does not creep toward the sources frame by frame.
    Vector3 _restPosition{0.0f};
    Quaternion _restRotation{1.0f, 0.0f, 0.0f, 0.0f};
};

}  // namespace tether
