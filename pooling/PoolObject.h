#pragma once
// A pool of scene objects declared as an asset and built once at start-up by its container.
//
// The element template is authored as a Template asset: Init makes one inactive copy of it
// (the prototype, kept in the pool's holder) and clones elements from the component of the
// target type on the prototype's root. Code may hand a live component instead.
#include <memory>

#include "core/SerializableType.h"
#include "engine/assets/Asset.h"
#include "engine/assets/Template.h"
#include "pooling/ComponentPool.h"
#include "pooling/PoolConfig.h"

namespace tether {

class PoolObject : public Asset {
    TETHER_TYPE(PoolObject, Asset)

public:
    PoolObject();
    ~PoolObject() override;

    // Hands out an element as T. T must be the target type or derive from it. When the element
    // is not a T it goes straight back to the pool and the answer is null.
    template <typename T>
    T* Get() {
        CheckRequestedType(T::StaticType());
        Component& element = BuiltPool().Get();
        if (auto* typed = dynamic_cast<T*>(&element)) return typed;
        BuiltPool().Release(element);
        return nullptr;
    }
    template <typename T>
    void Release(T& element) {
        CheckRequestedType(T::StaticType());
        BuiltPool().Release(static_cast<Component&>(element));
    }

    // Builds the pool. Called only by the container (and by tests standing in for it).
    void Init();

    const TypeInfo* targetType() const { return _targetType; }
    const SerializableType& serializedTargetType() const { return _serializedTargetType; }
    ComponentPool<>* pool() const { return _pool.get(); }

    // Authoring in code.
    void SetTargetType(const TypeInfo& type);
    void SetElementTemplate(Ref<Template> source) { _elementTemplate = std::move(source); }
    void SetElementTemplate(Component& source) { _elementComponent = &source; }
    void SetConfig(PoolConfig config) { _config = config; }
    const PoolConfig& config() const { return _config; }

protected:
    void OnLoaded() override;

private:
    void CheckRequestedType(const TypeInfo& requested) const;
    ComponentPool<>& BuiltPool() const;

    SerializableType _serializedTargetType = SerializableType::ComponentType();
    Ref<Template> _elementTemplate;
    Ref<Component> _elementComponent;
    PoolConfig _config;
    const TypeInfo* _targetType = nullptr;
    std::unique_ptr<ComponentPool<>> _pool;
};

}  // namespace tether
