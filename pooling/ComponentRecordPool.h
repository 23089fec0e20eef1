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

    // Takes back every handed-out element, in hand-out order.
    void ReleaseAll() {
        _walking = true;
        for (const Ref<T>& e : _activeElements)
            if (T* alive = e.Get(); alive && !alive->IsDestroying()) this->Release(*alive);
        _walking = false;
        _activeElements.clear();
    }

    // Destroys every handed-out element, then every idle one.
    void Clear() override {
        _walking = true;
        for (const Ref<T>& e : _activeElements)
            if (T* alive = e.Get()) this->underlyingPool.DestroyOne(*alive);
        _walking = false;
        _activeElements.clear();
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
    void Forget(T& element) {
        if (_walking) return;  // the walk empties the list afterwards
        auto it = std::find_if(_activeElements.begin(), _activeElements.end(),
                               [&](const Ref<T>& e) { return e.Id() == element.GetId(); });
        if (it != _activeElements.end()) _activeElements.erase(it);
    }

    std::vector<Ref<T>> _activeElements;
    bool _walking = false;
};

}  // namespace tether
