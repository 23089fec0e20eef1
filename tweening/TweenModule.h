#pragma once
// Base of every module: the bound tween, the class-wide pool of the module type and the
// copy operations. A module type implements RelativeValues, Activate(), OnUpdate and
// CopyValuesTo (its authored configuration).
#include <memory>

#include "tweening/ITweenModule.h"
#include "tweening/ModulePool.h"

namespace tether {

template <typename ModuleType>
class alignas(64) TweenModule : public ITweenModule {
public:
    using ModuleBase = TweenModule;

    // A module from the pool, in its default configuration. Prefer the type's Get factories.
    static TweenModulePtr<ModuleType> GetInstance() { return TweenModulePtr<ModuleType>(Pool().Get()); }
    static void ReleaseInstance(ModuleType* module) { Pool().Release(module); }
    static ModulePool<ModuleType>& Pool() {
        // Immortal: modules may be released from static destructors.
        static ModulePool<ModuleType>* pool = new ModulePool<ModuleType>();
        return *pool;
    }

    void Activate(Tween& t) final {
        tween = &t;
        Activate();
    }
    void OnLoopCompleted() override {}
    void Dispose() override {
        tween = nullptr;
        ReleaseInstance(static_cast<ModuleType*>(this));
    }
    TweenModulePtr<> Copy() const override {
        auto* copy = new ModuleType();
        CopyValuesTo(*copy);
        return TweenModulePtr<>(copy);
    }
    TweenModulePtr<> CopyPooled() const override {
        ModuleType* m = Pool().Get();
        CopyValuesTo(*m);
        return TweenModulePtr<>(m);
    }

    // Copies the authored configuration into `to`.
    virtual void CopyValuesTo(ModuleType& to) const = 0;

protected:
    friend class ModulePool<ModuleType>;

    // Reads start values from the target; `tween` is set.
    virtual void Activate() = 0;
    // Forgets what a use left behind beyond the configuration (run on release to the pool).
    virtual void ClearRunTimeState() {}

    Tween* tween = nullptr;

private:
    bool _inPool = false;
    bool _inBlock = false;  // made by the pool in one of its blocks (never deleted on its own)
    bool _counted = false;  // in its pool's CountAll: made there, or joined it on release
};

}  // namespace tether
