#pragma once
// A typed, authored reference to a pool asset. It works only when the pool's target type is
// exactly T: a pool of a base type may hand out anything derived from it, which T cannot trust.
#include "engine/reflect/Serializer.h"
#include "pooling/PoolObject.h"

namespace tether {

class IPoolObjectReference {
public:
    virtual ~IPoolObjectReference() = default;
    virtual bool IsInvalid() const = 0;
};

template <typename T>
class PoolObjectReference : public IPoolObjectReference {
public:
    PoolObjectReference() = default;
    explicit PoolObjectReference(Ref<PoolObject> pool) : _pool(std::move(pool)) { Refresh(); }

    T* Get() const {
        if (IsInvalid()) throw PoolError("Pool type invalid");
        return BuiltAsset().template Get<T>();
    }
    void Release(T& obj) const {
        if (IsInvalid()) throw PoolError("Pool type invalid");
        BuiltAsset().template Release<T>(obj);
    }

    // Recomputed after loading and before saving (and whenever asked, since the pool's target
    // type is only known once the pool asset has loaded).
    bool IsInvalid() const override {
        Refresh();
        return _isInvalid;
    }
    PoolObject* pool() const { return _pool.Get(); }

    // Whether a pool of poolType cannot be used as a pool of targetType.
    static bool GetIsInvalid(const TypeInfo* poolType, const TypeInfo& targetType) {
        if (!poolType) return true;
        if (poolType == &targetType) return false;
        return !poolType->IsA(targetType);
    }

    void Refresh() const { _isInvalid = _pool ? GetIsInvalid(_pool->targetType(), T::StaticType()) : false; }

private:
    PoolObject& BuiltAsset() const {
        if (!_pool) throw PoolError("PoolObjectReference<" + T::StaticType().Name() + "> has no pool asset");
        return *_pool;
    }

    friend struct Serializer<PoolObjectReference<T>>;
    Ref<PoolObject> _pool;
    mutable bool _isInvalid = false;
};

// Authored as {"pool": <reference to a PoolObject>}.
template <typename T>
struct Serializer<PoolObjectReference<T>> {
    static void Read(const nlohmann::json& in, PoolObjectReference<T>& v, SerializeContext& ctx) {
        if (!JsonIsObject(in)) {
            ctx.ExpectedError("an object with \"pool\"", in);
            return;
        }
        if (const nlohmann::json* pool = JsonFind(in, "pool")) {
            SerializeContext::Scope scope(ctx, "pool");
            Serializer<Ref<PoolObject>>::Read(*pool, v._pool, ctx);
        }
    }
    static void Write(nlohmann::json& out, const PoolObjectReference<T>& v, SerializeContext& ctx) {
        v.Refresh();
        JsonSetObject(out);
        Serializer<Ref<PoolObject>>::Write(JsonMember(out, "pool"), v._pool, ctx);
    }
};

}  // namespace tether
