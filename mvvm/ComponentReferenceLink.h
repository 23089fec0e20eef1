#pragma once
// Publishes a component through a model property, so references in other scenes find it.
#include "engine/core/Component.h"
#include "mvvm/Property.h"

namespace tether {

class ComponentReferenceLink : public Component {
    TETHER_TYPE(ComponentReferenceLink, Component)

public:
    void SetTarget(Component* target) { _target = target; }
    Property<Ref<Component>>& Source() { return _source; }
    void SetAutoReference(bool autoReference) { _autoReference = autoReference; }

    // Writes the target into the property.
    void SetReference() { _source = Ref<Component>(_target); }

    void OnEnable() override {
        if (_autoReference) SetReference();
    }

private:
    Ref<Component> _target;
    Property<Ref<Component>> _source;
    bool _autoReference = true;
};

}  // namespace tether
