/*
 * Finds a field by name through reflection and returns the model it refers to.
 */
#include "mvvm/ModelConstraintAttribute.h"

#include "mvvm/DataModel.h"
#include "mvvm/MVVMErrors.h"

namespace tether {

DataModel* ModelConstraintAttribute::Resolve(Reflected& target) const {
    const TypeInfo& type = target.GetType();
    DataModel* found = nullptr;
    bool resolved = false;
    // ForEachField hands each field its own part of the object, bases included.
    type.ForEachField(type.FromReflected(&target), [&](const FieldInfo& field, void* owner) {
        if (resolved || field.name != _dataModelPath) return;
        if (auto* ref = field.Get<Ref<DataModel>>(owner)) {
            // An empty reference counts as resolved too, so it returns null instead of raising; a
            // same-named field of another type is passed over.
            found = ref->Get();
            resolved = true;
        }
    });
    if (!resolved) throw NotSupportedException(_dataModelPath + " is not supported for ModelConstraintAttribute");
    return found;
}

}  // namespace tether
