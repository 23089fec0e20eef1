#pragma once
// The enabled instances of one class, in the order they were enabled: the class-wide lists of
// cameras, lights, canvases and the like. A component adds itself in OnEnable and removes itself
// in OnDisable and its destructor; the list empties again when an engine ends (EngineLifetime).
// Keep one as a function-local static, so it exists before its first use.
#include <algorithm>
#include <vector>

#include "engine/core/EngineLifetime.h"

namespace tether {

template <typename T>
class InstanceList {
public:
    InstanceList() { EngineLifetime::Enrol([this] { _items.clear(); }); }
    InstanceList(const InstanceList&) = delete;
    InstanceList& operator=(const InstanceList&) = delete;

    // Once: adding an instance already listed keeps its place.
    void Add(T* item) {
        if (std::find(_items.begin(), _items.end(), item) == _items.end()) _items.push_back(item);
    }
    void Remove(const T* item) { std::erase(_items, item); }

    const std::vector<T*>& All() const { return _items; }
    // The earliest enabled instance, or null.
    T* First() const { return _items.empty() ? nullptr : _items.front(); }

private:
    std::vector<T*> _items;
};

}  // namespace tether
