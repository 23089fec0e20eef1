#pragma once
// A component pool that also records the elements it has handed out, so a user can take back
// the whole set at once (pages, page dots).
#include <algorithm>
#include <vector>

#include "pooling/ComponentPool.h"

namespace tether {

template <typename T = Component>
class ComponentRecordPool : public ComponentPool<T> {
public:
    using ComponentPool<T>::ComponentPool;
    ~ComponentRecordPool() override {
        if (!_activeElements.empty()) Log::Error("Active elements in " + this->ToString() + " were not released!");
    }

    // The handed-out elements, in hand-out order (one destroyed by its user reads as empty).
    const std::vector<Ref<T>>& ActiveElements() const { return _activeElements; }

    // Takes back every handed-out element, in hand-out order (one its user has destroyed is
    // forgotten instead).
    void ReleaseAll() {
        for (const Ref<T>& e : BeginWalk())
            if (T* alive = e.Get()) this->Release(*alive);
        _walk.clear();
    }

    // Destroys every handed-out element, then every idle one.
    void Clear() override {
        for (const Ref<T>& e : BeginWalk())
            if (T* alive = e.Get()) this->underlyingPool.DestroyOne(*alive);
        _walk.clear();
        ComponentPool<T>::Clear();
    }

protected:
    void HookGet(T& element) override {
        _activeElements.emplace_back(&element);
        ComponentPool<T>::HookGet(element);
    }
    void HookRelease(T& element) override {
        Forget(element);
        ComponentPool<T>::HookRelease(element);
    }
    void HookDestroy(T& element) override {
        Forget(element);
        ComponentPool<T>::HookDestroy(element);
    }

private:
    // The walk goes over the list as it was; the hooks it runs see an empty list (an element
    // handed out meanwhile is listed anew). The two buffers trade places, so nothing allocates.
    const std::vector<Ref<T>>& BeginWalk() {
        _walk.clear();
        _walk.swap(_activeElements);
        return _walk;
    }
    void Forget(T& element) {
        auto it = std::find_if(_activeElements.begin(), _activeElements.end(),
                               [&](const Ref<T>& e) { return e.Id() == element.GetId(); });
        if (it != _activeElements.end()) _activeElements.erase(it);
    }

    std::vector<Ref<T>> _activeElements;
    std::vector<Ref<T>> _walk;
};

}  // namespace tether
