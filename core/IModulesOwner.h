#pragma once
// The role of a module owner: it finds its modules in its part of the scene tree.
#include <vector>

#include "core/IModule.h"

namespace tether {

template <typename OwnerType>
class ModulesContainer;

template <typename OwnerType = void>
class IModulesOwner;

// Marks module owners of any kind.
template <>
class IModulesOwner<void> {
public:
    virtual ~IModulesOwner() = default;
};

template <typename OwnerType>
class IModulesOwner : public IModulesOwner<void> {
public:
    // Typed lookup of this owner's modules.
    virtual const ModulesContainer<OwnerType>& Modules() const = 0;
    // Runs the three passes for one module that joined after the owner's own initialisation.
    virtual void RegisterModule(IModule<OwnerType>& module) = 0;
    // Every module of this owner, in scene-tree order. The list is reused: it is valid until
    // the next search on the same owner, which overwrites it.
    virtual const std::vector<IModule<OwnerType>*>& FindAllModules() = 0;
};

}  // namespace tether
