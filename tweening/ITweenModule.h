#pragma once
// A module turns a tween's progress into an effect: it moves, rotates, scales, fades, fires
// timed events, sets a value or stops the tween when a linked object is gone.
#include <memory>

#include "engine/reflect/TypeInfo.h"

namespace tether {

class Tween;
class ITweenModule;

// Returns a module to its type's pool when the owner lets go of it.
struct TweenModuleDisposer {
    void operator()(ITweenModule* module) const;
};
// A pooled module owned by its holder until Tween::AddModule takes it over.
template <typename T = ITweenModule>
using TweenModulePtr = std::unique_ptr<T, TweenModuleDisposer>;

class ITweenModule : public Reflected {
    TETHER_TYPE(ITweenModule, void)

    // Re-read the start values at every loop end (Repeat loops only).
    virtual bool RelativeValues() const = 0;
    // Binds the module to `tween` and reads the start values from the target.
    virtual void Activate(Tween& tween) = 0;
    // Writes the effect of progress `tweenProgress` (eased; may leave 0..1).
    virtual void OnUpdate(float tweenProgress) = 0;
    virtual void OnLoopCompleted() = 0;
    // A plain copy of the module's configuration, made outside the pool; disposing it hands it
    // to the pool, which counts it from then on.
    virtual TweenModulePtr<> Copy() const = 0;
    // A module of the same type from its pool, with this module's configuration.
    virtual TweenModulePtr<> CopyPooled() const = 0;
    // Unbinds the module and returns it to its pool.
    virtual void Dispose() = 0;
    // Stops its tween before any other module touches a destroyed object; runs first.
    virtual bool RunsFirst() const { return false; }
};

inline void TweenModuleDisposer::operator()(ITweenModule* module) const {
    if (module) module->Dispose();
}

}  // namespace tether
