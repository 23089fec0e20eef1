#include "mvvm/DataModelApplicator.h"

#include "engine/core/GameObject.h"

namespace tether {

void DataModelApplicator::FindBinder() {
    if (DataModelBinder* binder = GetGameObject().GetComponentInParent<DataModelBinder>(true)) binder->Refresh();
    else SetBinder(nullptr);
}

TETHER_REGISTER(DataModelApplicator) { type.ExecutionOrder(-200); }

}  // namespace tether
