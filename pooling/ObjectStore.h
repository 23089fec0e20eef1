#pragma once
// The store of idle elements under every pool: hands out a stored element or makes a new one,
// keeps released elements up to a maximum, and runs the owner's four hooks.
//
// Stored elements are weak references: one destroyed behind the pool's back (its holder went
// with a scene) is skipped and forgotten. Membership is tracked by object id in a hash set, so
// the collection check costs O(1) and allocates nothing once the store has grown. Even with the check
// off, an element already stored is never stored again: a double release must not let two
// users get the same element.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "pooling/ObjectIdSet.h"
#include "pooling/PoolError.h"

namespace tether {

template <typename T>
class ObjectStore {
public:
    struct Hooks {
        std::function<T*()> create;
        std::function<void(T&)> onGet;
        std::function<void(T&)> onRelease;
        std::function<void(T&)> onDestroy;
    };

    ObjectStore(Hooks hooks, bool collectionCheck, int defaultCapacity, int maxSize)
        : _hooks(std::move(hooks)),
          _members(std::size_t(defaultCapacity > 0 ? defaultCapacity : 0)),
          _collectionCheck(collectionCheck),
          _maxSize(maxSize < 0 ? 0 : maxSize) {
        if (defaultCapacity > 0) _stored.reserve(std::size_t(defaultCapacity));
    }

    // A stored element (the most recently released), or a new one; the on-get hook has run.
    T& Get() {
        T* element = nullptr;
        while (!_stored.empty() && !element) {
            Ref<T> candidate = _stored.back();
            _stored.pop_back();
            _members.Erase(candidate.Id());
            element = candidate.Get();
            if (element && element->IsDestroying()) element = nullptr;
            if (!element) --_countAll;
        }
        if (!element) {
            element = _hooks.create();
            if (!element) throw PoolError("Pool create hook returned no element");
            ++_countAll;
        }
        if (_hooks.onGet) _hooks.onGet(*element);
        return *element;
    }

    void Release(T& element) {
        if (_members.Contains(element.GetId())) {
            if (_collectionCheck)
                throw PoolError("Trying to release an object that has already been released to the pool.");
            Log::Warning("An element already in its pool was released again; ignored");
            return;
        }
        if (_hooks.onRelease) _hooks.onRelease(element);
        if (int(_stored.size()) < _maxSize) {
            _stored.emplace_back(&element);
            _members.Insert(element.GetId());
        } else {
            DestroyOne(element);
        }
    }

    // Stores an element made elsewhere as idle, counting it as one of the store's own.
    void AddFree(T& element) {
        if (_members.Contains(element.GetId())) return;
        ++_countAll;
        Release(element);
    }

    // Destroys every stored element.
    void Clear() {
        std::vector<Ref<T>> stored;
        stored.swap(_stored);
        _members.Clear();
        for (const Ref<T>& e : stored) {
            if (T* alive = e.Get()) DestroyOne(*alive);
            else --_countAll;
        }
    }

    // Forgets an element that is being destroyed by its owner (counts only).
    void DestroyOne(T& element) {
        --_countAll;
        if (_hooks.onDestroy) _hooks.onDestroy(element);
    }

    bool Contains(const T& element) const { return _members.Contains(element.GetId()); }
    int CountAll() const { return _countAll; }
    int CountInactive() const { return int(_stored.size()); }
    int CountActive() const { return _countAll - int(_stored.size()); }

private:
    Hooks _hooks;
    std::vector<Ref<T>> _stored;
    ObjectIdSet _members;
    bool _collectionCheck;
    int _maxSize;
    int _countAll = 0;
};

}  // namespace tether
