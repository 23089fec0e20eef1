#pragma once
// The store of idle elements under every pool: hands out a stored element or makes a new one,
// keeps released elements up to a maximum, and runs the owner's four hooks.
//
// The store knows each of its elements by object id: idle, or handed out under a serial
// number of that hand-out. That is what keeps one element from reaching two users. A release
// of an element that is already idle, or that the store has already destroyed, is a double
// release: an error with the collection check on, a warning and no effect with it off; either
// way nothing is stored twice. A scoped handle releases only the hand-out it was made for.
//
// Stored elements are weak references: one destroyed behind the pool's back (its holder went
// with a scene) is skipped and forgotten. The id table allocates nothing once it has grown.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "pooling/ObjectIdMap.h"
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

    // Room for `defaultCapacity` elements is made up front, but never for more than the store
    // can keep (`maxSize`).
    ObjectStore(Hooks hooks, bool collectionCheck, int defaultCapacity, int maxSize)
        : _hooks(std::move(hooks)),
          _elements(Reserved(defaultCapacity, maxSize)),
          _collectionCheck(collectionCheck),
          _maxSize(maxSize < 0 ? 0 : maxSize) {
        _stored.reserve(Reserved(defaultCapacity, maxSize));
    }

    // A stored element (the most recently released), or a new one; the on-get hook has run.
    T& Get() {
        T* element = nullptr;
        while (!_stored.empty() && !element) {
            const Ref<T> candidate = _stored.back();
            _stored.pop_back();
            element = candidate.Get();
            if (element && element->IsDestroying()) element = nullptr;
            if (!element) Forget(candidate.Id());
        }
        if (!element) {
            ForgetElementsDestroyedElsewhere();
            element = _hooks.create();
            if (!element) throw PoolError("Pool create hook returned no element");
            ++_countAll;
        }
        _elements.Set(element->GetId(), ++_lastHandOut);
        if (_hooks.onGet) _hooks.onGet(*element);
        return *element;
    }

    // Takes an element back. One the store did not make (and has not destroyed) joins it.
    void Release(T& element) {
        const std::uint64_t* state = _elements.Find(element.GetId());
        if (state && *state == kIdle) return DoubleRelease();
        if (element.IsDestroying()) {
            // Not ours any more (destroyed when the store was full): released twice. Ours and
            // handed out: its user destroyed it, so it ends here instead of being stored.
            if (!state) return DoubleRelease();
            return DestroyOne(element);
        }
        if (!state) {
            ++_countAll;
            _elements.Set(element.GetId(), kIdle);
        }
        if (_hooks.onRelease) _hooks.onRelease(element);
        if (int(_stored.size()) < _maxSize) {
            _stored.emplace_back(&element);
            _elements.Set(element.GetId(), kIdle);
        } else {
            DestroyOne(element);
        }
    }

    // The serial number of the element's current hand-out, or 0 when it is not handed out.
    std::uint64_t HandOutOf(const T& element) const {
        const std::uint64_t* state = _elements.Find(element.GetId());
        return state ? *state : kIdle;
    }

    // Destroys every stored element.
    void Clear() {
        std::vector<Ref<T>> stored;
        stored.swap(_stored);
        for (const Ref<T>& e : stored) {
            if (T* alive = e.Get()) DestroyOne(*alive);
            else Forget(e.Id());
        }
    }

    // Destroys an element of the store (idle or handed out) through the on-destroy hook.
    void DestroyOne(T& element) {
        Forget(element.GetId());
        if (_hooks.onDestroy) _hooks.onDestroy(element);
    }

    // Whether the element is one of the store's (idle or handed out).
    bool Holds(const T& element) const { return _elements.Contains(element.GetId()); }
    // The counts leave out elements destroyed behind the store's back (a handed-out element
    // that went with its user's scene) even before the store has swept them out.
    int CountAll() const {
        return _countAll - int(_elements.CountIf([](ObjectId id, std::uint64_t) { return !Object::IsAlive(id); }));
    }
    int CountInactive() const {
        return int(std::count_if(_stored.begin(), _stored.end(), [](const Ref<T>& e) { return e.Get() != nullptr; }));
    }
    int CountActive() const { return CountAll() - CountInactive(); }

private:
    static constexpr std::uint64_t kIdle = 0;

    static std::size_t Reserved(int defaultCapacity, int maxSize) {
        return std::size_t(std::clamp(defaultCapacity, 0, std::max(maxSize, 0)));
    }

    void DoubleRelease() {
        if (_collectionCheck)
            throw PoolError("Trying to release an object that has already been released to the pool.");
        Log::Warning("An element already released to its pool was released again; ignored");
    }
    void Forget(ObjectId id) {
        if (_elements.Contains(id)) {
            _elements.Erase(id);
            --_countAll;
        }
    }
    // Handed-out elements that went with their users' scenes are dropped from the table (and
    // the counts) whenever the store is about to grow, so the table stays the size of the pool.
    void ForgetElementsDestroyedElsewhere() {
        if (_elements.Size() < _sweepAt) return;
        _countAll -= int(_elements.EraseIf([](ObjectId id, std::uint64_t) { return !Object::IsAlive(id); }));
        _sweepAt = std::max<std::size_t>(16, _elements.Size() * 2);
    }

    Hooks _hooks;
    std::vector<Ref<T>> _stored;
    ObjectIdMap _elements;  // id -> kIdle, or the serial number of its hand-out
    bool _collectionCheck;
    int _maxSize;
    int _countAll = 0;
    std::uint64_t _lastHandOut = 0;
    std::size_t _sweepAt = 16;
};

}  // namespace tether
