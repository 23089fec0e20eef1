#pragma once
// A service configured in the "SubSystems" settings and started at boot.
//
// Its life: Init() once before any scene has loaded (stage B), SetupRefrences(updater) once
// after the first scene has loaded (stage C), Destory() once when the persistent updater is
// destroyed at the end of the run. Init() must therefore not rely on the updater.
#include "core/SubSystemsInitializer.h"
#include "engine/assets/Asset.h"

namespace tether {

class SubSystem : public Asset {
    TETHER_TYPE(SubSystem, Asset)

public:
    // Starts the service.
    virtual void Init() = 0;
    // Hands over the updater, e.g. to subscribe per-frame work. The base does nothing.
    virtual void SetupRefrences(SubSystemsInitializer::IUpdater& updater);
    // Stops the service.
    virtual void Destory() = 0;
    // Whether several sub-systems of this kind may be listed. Start-up does not consult it.
    virtual bool AllowMultiple() const { return _allowMultiple; }

private:
    bool _allowMultiple = false;  // never set
};

}  // namespace tether
