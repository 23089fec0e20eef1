#pragma once
// The role of a module: a part of a module owner's behaviour, initialised by the owner in three
// passes (Init, LateInit, DelayedInit).
namespace tether {

template <typename OwnerType = void>
class IModule;

// The passes every module has, whatever its owner.
template <>
class IModule<void> {
public:
    virtual ~IModule() = default;
    // Runs after every module of the owner has had Init.
    virtual void LateInit() = 0;
    // Runs one frame after LateInit, unless the owner is gone or inactive by then.
    virtual void DelayedInit() = 0;
};

template <typename OwnerType>
class IModule : public IModule<void> {
public:
    // The owner given to Init; null before.
    virtual OwnerType* Owner() const = 0;
    // The first pass: the module learns its owner.
    virtual void Init(OwnerType& owner) = 0;
};

}  // namespace tether
