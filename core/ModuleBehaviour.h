#pragma once
// A module component: placed on its owner's object or anywhere below it, found by the owner's
// search, and initialised by the owner.
//
//     class Legs : public ModuleBehaviour<Character> {
//         TETHER_TYPE(Legs, ModuleBehaviour<Character>)
//     protected:
//         void Init() override { ... Owner() is set ... }
//     public:
//         void LateInit() override {}
//         void DelayedInit() override {}
//     };
#include "core/IModule.h"
#include "engine/core/Component.h"

namespace tether {

template <typename OwnerType>
class ModuleBehaviour : public Component, public IModule<OwnerType> {
    TETHER_TYPE_INLINE(ModuleBehaviour<OwnerType>, Component)

public:
    OwnerType* Owner() const final { return _owner.Get(); }

    // Stores the owner, then runs the module's own Init().
    void Init(OwnerType& owner) final {
        _owner = &owner;
        Init();
    }

    void LateInit() override = 0;
    void DelayedInit() override = 0;

protected:
    // The first pass, with Owner() already set.
    virtual void Init() = 0;

private:
    Ref<OwnerType> _owner;
};

}  // namespace tether
