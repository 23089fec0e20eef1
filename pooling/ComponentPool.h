#pragma once
// A pool of components whose scene objects are cloned from the template's. Idle elements wait
// inactive under the holder; a handed-out element is active, wherever its user puts it.
#include <algorithm>
#include <vector>

#include "engine/assets/Instantiate.h"
#include "engine/core/GameObject.h"
#include "pooling/EngineObjectPool.h"
#include "pooling/PoolParentProvider.h"

namespace tether {

template <typename T = Component>
class ComponentPool : public EngineObjectPool<T> {
public:
    // Without a parent the pool makes its own holder, named after the template.
    ComponentPool(T* source, Transform* parent, PoolConfig config = PoolConfig::Default())
        : EngineObjectPool<T>(source, config),
          _parent(parent ? parent
                         : &PoolParentProvider::GetParent(source ? source->GetGameObject().GetName() : "Component")) {}

    // The holder under which idle elements wait.
    Transform* parent() const { return _parent.Get(); }

    std::string ToString() const override {
        const T* source = this->objectSource();
        return T::StaticType().Name() + " pool" + (source ? " (" + source->GetGameObject().GetName() + ")" : std::string());
    }

protected:
    T* CreateObject() override {
        T* source = this->objectSource();
        if (!source) throw PoolError("Pool element template is null!");
        // The copy's component is found by its place among the template object's components
        // of type T, which holds however the copy was built.
        std::vector<T*> originals, copies;
        source->GetGameObject().GetComponents(originals);
        const std::size_t index = std::size_t(std::find(originals.begin(), originals.end(), source) - originals.begin());
        GameObject& copy = Instantiate(source->GetGameObject(), _parent.Get());
        copy.GetComponents(copies);
        if (index >= copies.size()) {
            Destroy(&copy);
            throw PoolError("The copy of " + source->GetGameObject().GetName() + " lacks its " + T::StaticType().Name());
        }
        return copies[index];
    }
    void OnGetObject(T& element) override { element.GetGameObject().SetActive(true); }
    void OnReleaseObject(T& element) override {
        element.GetGameObject().SetActive(false);
        element.GetTransform().SetParent(_parent.Get(), false);
    }
    void DestroyObject(T& element) override { Destroy(&element.GetGameObject()); }

    Ref<Transform> _parent;
};

}  // namespace tether
