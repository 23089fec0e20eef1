#pragma once
// A component that represents one thing in a scene whose behaviour is split into modules: the
// components implementing IModule<OwnerType> on its object and on every object below it,
// inactive objects and disabled components included.
//
// Before its first frame update the owner initialises the modules it finds in three passes:
// every module's Init, then every module's LateInit, then, one frame later (hosted on the
// owner, so dropped if the owner is gone or inactive by then), every module's DelayedInit.
// An exception from a module stops its pass; later passes are then not run.
#include <stdexcept>
#include <string>
#include <vector>

#include "core/DelayedCall.h"
#include "core/IModulesOwner.h"
#include "core/ModulesContainer.h"
#include "engine/core/GameObject.h"

namespace tether {

template <typename OwnerType>
class ModulesOwnerBehaviour : public Component, public IModulesOwner<OwnerType> {
    TETHER_TYPE_INLINE(ModulesOwnerBehaviour<OwnerType>, Component)

public:
    ModulesOwnerBehaviour() : _modules(*this) {}

    const ModulesContainer<OwnerType>& Modules() const final { return _modules; }

    const std::vector<IModule<OwnerType>*>& FindAllModules() final {
        _modulesQueryCache.clear();
        GetGameObject().GetComponentsInChildren(_modulesQueryCache, true);
        return _modulesQueryCache;
    }

    // Adds a new module to the owner's own object and runs its three passes; returns it.
    template <typename ModuleType>
    ModuleType& AddNewModule() {
        ModuleType& module = GetGameObject().template AddComponent<ModuleType>();
        RegisterModule(static_cast<IModule<OwnerType>&>(module));
        return module;
    }

    // Init and LateInit now, DelayedInit one frame later. For modules that join after the
    // owner's own initialisation; modules already initialised are left alone.
    void RegisterModule(IModule<OwnerType>& module) final {
        module.Init(Self());
        module.LateInit();
        ScheduleDelayedInit({Tracked(module)});
    }

    // Derived owners that override Start call this one first.
    void Start() override { InitializeModules(); }

protected:
    // The three passes over the modules found now.
    void InitializeModules() {
        // A copy: searches made by the modules during the passes overwrite the reused list.
        const auto& found = _modules.EnumerateAll();
        std::vector<Tracked> snapshot;
        snapshot.reserve(found.size());
        for (IModule<OwnerType>* m : found) snapshot.emplace_back(*m);
        OwnerType& owner = Self();
        for (const Tracked& t : snapshot) t.module->Init(owner);
        for (const Tracked& t : snapshot) t.module->LateInit();
        ScheduleDelayedInit(std::move(snapshot));
    }

private:
    // A module and, when it is a component, a weak reference that tells whether it still exists.
    struct Tracked {
        explicit Tracked(IModule<OwnerType>& m) : module(&m), component(dynamic_cast<Component*>(&m)) {
            isComponent = component.Id().index != 0;
        }
        bool Alive() const {
            if (!isComponent) return true;
            const Component* c = component.Get();
            return c && !c->IsDestroying();
        }
        IModule<OwnerType>* module;
        Ref<Component> component;
        bool isComponent = false;
    };

    OwnerType& Self() {
        auto* self = dynamic_cast<OwnerType*>(this);
        if (!self)
            throw std::logic_error(GetType().Name() + " is a modules owner but not a " +
                                   OwnerType::StaticType().Name());
        return *self;
    }

    void ScheduleDelayedInit(std::vector<Tracked> modules) {
        DelayedCall::WaitForFrame(*this, [modules = std::move(modules)] {
            // A module destroyed (or being destroyed) since is skipped, never called through a
            // stale pointer.
            for (const Tracked& t : modules)
                if (t.Alive()) t.module->DelayedInit();
        });
    }

    ModulesContainer<OwnerType> _modules;
    std::vector<IModule<OwnerType>*> _modulesQueryCache;
};

}  // namespace tether
