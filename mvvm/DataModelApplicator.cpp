/*
 * Links an applicator to the nearest binder by having that binder re-announce itself, and
 * registers the applicator's animation settings as fields.
 */
#include "mvvm/DataModelApplicator.h"

#include "engine/core/GameObject.h"
#include "engine/reflect/Serializer.h"

namespace tether {

void DataModelApplicator::FindBinder() {
    // Refresh calls SetBinder on every bindable the binder controls, not only on this one.
    if (DataModelBinder* binder = GetGameObject().GetComponentInParent<DataModelBinder>(true)) binder->Refresh();
    else SetBinder(nullptr);
}

TETHER_REGISTER(DataModelApplicator) { type.ExecutionOrder(-200); }

TETHER_REGISTER_NAMED(DataModelApplicator::LerpSettings, "DataModelApplicator.LerpSettings") {
    type.Field("smoothTime", &DataModelApplicator::LerpSettings::smoothTime);
    type.Field("smoothEase", &DataModelApplicator::LerpSettings::smoothEase);
    type.Field("ignoreTimescale", &DataModelApplicator::LerpSettings::ignoreTimescale);
}

}  // namespace tether
