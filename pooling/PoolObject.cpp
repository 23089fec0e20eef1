/*
 * Turns an authored pool asset into a working component pool. Init resolves the target type,
 * settles on a source component, either the live one or one found on an inactive copy of the
 * template, and builds the pool from it. Get and Release pass through CheckRequestedType and then
 * BuiltPool, so a wrong type or an unbuilt pool throws before an element moves.
 */
#include "pooling/PoolObject.h"

#include "engine/assets/Instantiate.h"
#include "engine/core/GameObject.h"
#include "engine/reflect/Serializer.h"
#include "pooling/PoolParentProvider.h"

namespace tether {

TETHER_REGISTER(PoolObject) {
    type.Field("serializedTargetType", &PoolObject::_serializedTargetType);
    type.Field("elementTemplate", &PoolObject::_elementTemplate);
    type.Field("config", &PoolObject::_config);
}

PoolObject::PoolObject() = default;
PoolObject::~PoolObject() = default;

// Lets targetType() answer before Init, which resolves the type again.
void PoolObject::OnLoaded() { _targetType = _serializedTargetType.Get(); }

void PoolObject::SetTargetType(const TypeInfo& type) {
    _serializedTargetType.Set(type);
    _targetType = &type;
}

void PoolObject::Init() {
    if (!_elementComponent && !_elementTemplate) throw PoolError("Pool element template is null!");
    _serializedTargetType.MarkDirty();
    _targetType = _serializedTargetType.Get();
    if (!_targetType) throw PoolError("Pool target type not found. Serialized type data: " + _serializedTargetType.ToString());

    Component* source = _elementComponent.Get();
    std::string name = source ? source->GetGameObject().GetName() : _elementTemplate->GetName();
    Transform& holder = PoolParentProvider::GetParent(name);
    if (!source) {
        // The prototype waits in an inactive child of the holder, so it never wakes.
        GameObject& shelf = GameObject::Create("prototype");
        // Must come before Instantiate, so the copy is made under an already inactive parent.
        shelf.SetActive(false);
        shelf.GetTransform().SetParent(&holder, false);
        GameObject* prototype = Instantiate(*_elementTemplate, &shelf.GetTransform());
        if (!prototype) throw PoolError("Pool element template is null!");
        // The first match in component order wins; a type derived from the target also counts.
        for (const auto& c : prototype->Components())
            if (c->GetType().IsA(*_targetType)) {
                source = c.get();
                break;
            }
        if (!source)
            throw PoolError("Pool element template " + name + " has no component of type " + _targetType->Name());
    }
    // Assigned last, so a first Init that throws leaves _pool null and BuiltPool keeps refusing.
    _pool = std::make_unique<ComponentPool<>>(source, &holder, _config);
}

// A base of the target type is refused, and so is every request while no target type is resolved.
void PoolObject::CheckRequestedType(const TypeInfo& requested) const {
    if (!_targetType || !requested.IsA(*_targetType))
        throw PoolError("Invalid requested type " + requested.Name() + ". Pool target type is " +
                        (_targetType ? _targetType->Name() : std::string("(none)")) + ".");
}

ComponentPool<>& PoolObject::BuiltPool() const {
    // A pool asset listed in no container was never built: a usage error.
    if (!_pool) throw PoolError("Pool " + GetName() + " was not built; list it in a PoolObjectsContainer of the Pooling settings");
    return *_pool;
}

}  // namespace tether
