#pragma once
// Base of the UI components that show model values. It finds the nearest binder up its
// parents whenever it is enabled or disabled, and is re-pointed by that binder.
#include "engine/core/Component.h"
#include "engine/math/AnimationCurve.h"
#include "mvvm/DataModelBinder.h"
#include "mvvm/IDataModelBindable.h"

namespace tether {

class DataModelApplicator : public Component, public IDataModelBindable {
    TETHER_TYPE(DataModelApplicator, Component)

public:
    // How an applicator animates a change of the shown value.
    struct LerpSettings {
        TETHER_VALUE_TYPE(LerpSettings)

        // Seconds over which a change is animated.
        float smoothTime = 0.5f;
        // Maps the animation's progress (0..1) to the share of the change shown (0..1).
        AnimationCurve smoothEase = AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 1.0f);
        // Animate on unscaled time, so slow motion does not slow the UI.
        bool ignoreTimescale = true;
    };

    bool UseReflectionsBinding() const override { return false; }
    DataModelBinder* GetBinder() const override { return _binder.Get(); }
    void SetBinder(DataModelBinder* binder) override { _binder = binder; }
    bool HasBinder() const { return _binder.Get() != nullptr; }
    // The binder's current model, or null without a binder.
    DataModel* CurrentDataModel() const {
        DataModelBinder* b = _binder.Get();
        return b ? b->CurrentModel() : nullptr;
    }

    void OnEnable() override { FindBinder(); }
    void OnDisable() override { FindBinder(); }

protected:
    // The nearest binder on this object or up its parents announces itself; none clears it.
    void FindBinder();

private:
    Ref<DataModelBinder> _binder;
};

}  // namespace tether
