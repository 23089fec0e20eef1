#pragma once
// The base of every pool of engine objects (scene objects, components, assets).
//
// Elements that implement IPoolElement hear from the pool (unless the config turns that off):
// they are told their pool when made and when taken back, and get OnCreateInPool,
// OnGetInPool, OnReleaseInPool and OnDestroyInPool. Subclasses shape what an element is
// through CreateObject, OnGetObject, OnReleaseObject and DestroyObject.
#include <cstdint>
#include <string>
#include <utility>

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "pooling/IPool.h"
#include "pooling/IPoolElement.h"
#include "pooling/ObjectStore.h"
#include "pooling/PoolConfig.h"

namespace tether {

template <typename T>
class EngineObjectPool;

// Releases its element to its pool when it goes out of scope, unless that hand-out has ended
// already: the element was released (and perhaps handed to someone else since), destroyed, or
// the pool is gone. So disposing after an explicit release never takes an element from its
// next user.
template <typename T>
class PooledObject {
public:
    PooledObject(EngineObjectPool<T>& pool, T& element, std::uint64_t handOut)
        : _pool(&pool), _poolSerial(pool.Serial()), _element(&element), _handOut(handOut) {}
    PooledObject(PooledObject&& o) noexcept
        : _pool(std::exchange(o._pool, nullptr)), _poolSerial(o._poolSerial), _element(o._element), _handOut(o._handOut) {}
    PooledObject(const PooledObject&) = delete;
    PooledObject& operator=(const PooledObject&) = delete;
    PooledObject& operator=(PooledObject&&) = delete;
    ~PooledObject() { Dispose(); }
    void Dispose() {
        EngineObjectPool<T>* pool = std::exchange(_pool, nullptr);
        if (!pool || !IPool::IsLive(pool, _poolSerial)) return;
        if (T* element = _element.Get()) pool->ReleaseHandOut(*element, _handOut);
    }

private:
    EngineObjectPool<T>* _pool;
    std::uint64_t _poolSerial;
    Ref<T> _element;
    std::uint64_t _handOut;
};

template <typename T>
class EngineObjectPool : public IPool {
public:
    explicit EngineObjectPool(T* objectSource, PoolConfig config = PoolConfig::Default())
        : underlyingPool(MakeHooks(), config.collectionCheck, config.defaultCapacity, config.maxSize),
          _objectSource(objectSource),
          _abstractionSupport(config.abstractionSupport) {}
    ~EngineObjectPool() override = default;

    // The template new elements are cloned from, or null.
    T* objectSource() const { return _objectSource.Get(); }

    // Hands out an element (a stored one, or a new one).
    T& Get() {
        return underlyingPool.Get();
    }
    // Hands out an element and a handle that releases it when disposed.
    PooledObject<T> Get(T*& element) {
        element = &Get();
        return PooledObject<T>(*this, *element, underlyingPool.HandOutOf(*element));
    }

    // Takes an element back: stored, or destroyed when the store is full. Releasing an element
    // that is already idle (or that the pool destroyed) throws with the collection check on and
    // is ignored with it off.
    void Release(T& element) { underlyingPool.Release(element); }
    template <typename Range>
    void Release(const Range& elements) {
        for (T* e : elements) Release(*e);
    }
    void Release(IPoolElement& obj) override {
        auto* element = dynamic_cast<T*>(&obj);
        if (!element) throw PoolError("Cannot release an element of another type to " + ToString());
        Release(*element);
    }

    // Takes an element this pool did not make (one already in the scene) as an idle element
    // of its own; it hears from the pool as if it had been made here.
    void Adopt(T& element) {
        if (underlyingPool.Holds(element)) return;
        if (auto* e = AsElement(element)) {
            e->SetPool(this);
            e->OnCreateInPool();
        }
        underlyingPool.Release(element);
    }

    // Destroys every idle element.
    virtual void Clear() { underlyingPool.Clear(); }

    // Elements made and not destroyed; handed out; idle.
    int CountAll() const { return underlyingPool.CountAll(); }
    int CountActive() const { return underlyingPool.CountActive(); }
    int CountInactive() const { return underlyingPool.CountInactive(); }

    virtual std::string ToString() const {
        const T* source = objectSource();
        return T::StaticType().Name() + " pool" + (source ? " (" + source->GetName() + ")" : std::string());
    }

protected:
    virtual T* CreateObject() = 0;
    virtual void OnGetObject(T&) {}
    virtual void OnReleaseObject(T&) {}
    virtual void DestroyObject(T& element) { Destroy(&element); }

    IPoolElement* AsElement(T& element) const {
        return _abstractionSupport ? dynamic_cast<IPoolElement*>(&element) : nullptr;
    }

    // The hooks of the store, overridable by pools that keep records of their own.
    virtual void HookGet(T& element) {
        if (auto* e = AsElement(element)) e->OnGetInPool();
        OnGetObject(element);
    }
    virtual void HookRelease(T& element) {
        if (auto* e = AsElement(element)) {
            e->SetPool(this);
            e->OnReleaseInPool();
        }
        OnReleaseObject(element);
    }
    virtual void HookDestroy(T& element) {
        if (auto* e = AsElement(element)) e->OnDestroyInPool();
        DestroyObject(element);
    }

    ObjectStore<T> underlyingPool;

private:
    friend class PooledObject<T>;
    // Releases the element only while it is still out under that hand-out.
    void ReleaseHandOut(T& element, std::uint64_t handOut) {
        if (handOut != 0 && underlyingPool.HandOutOf(element) == handOut) Release(element);
    }

    typename ObjectStore<T>::Hooks MakeHooks() {
        return {[this]() -> T* {
                    T* made = CreateObject();
                    if (made)
                        if (auto* e = AsElement(*made)) {
                            e->SetPool(this);
                            e->OnCreateInPool();
                        }
                    return made;
                },
                [this](T& e) { HookGet(e); }, [this](T& e) { HookRelease(e); }, [this](T& e) { HookDestroy(e); }};
    }

    Ref<T> _objectSource;
    bool _abstractionSupport;
};

}  // namespace tether
