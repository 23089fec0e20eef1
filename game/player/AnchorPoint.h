#pragma once
// The object a rope makes at each end: a body the end segment's joint holds, and a model.
#include "engine/core/Component.h"
#include "engine/core/Transform.h"

namespace tether {

class Rigidbody;

class AnchorPoint : public Component {
    TETHER_TYPE(AnchorPoint, Component)

public:
    void Awake() override;

    Rigidbody* GetRigidbody() const { return _rigidbody.Get(); }
    // The visible part; null when none is authored.
    Transform* GetModel() const { return _model.Get(); }

    void SetModel(Transform* model) { _model = model; }

private:
    Ref<Transform> _model;
    Ref<Rigidbody> _rigidbody;
};

}  // namespace tether
