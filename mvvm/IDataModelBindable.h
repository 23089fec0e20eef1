#pragma once
// The role of a UI component whose reference fields a binder re-points to its model.
#include "mvvm/DataModel.h"

namespace tether {

class DataModelBinder;

class IDataModelBindable {
public:
    virtual ~IDataModelBindable() = default;
    // Whether the fields tagged "BindMember" in the type registry are bound too.
    virtual bool UseReflectionsBinding() const = 0;
    // The binder that controls this bindable, or null.
    virtual DataModelBinder* GetBinder() const = 0;
    virtual void SetBinder(DataModelBinder* binder) = 0;
    // Around every binding: drop subscriptions to the old members, then make new ones.
    virtual void BeforeModelBinded() = 0;
    // The references this bindable wants bound, besides the tagged fields.
    virtual DataModel::MemberReferences GetUsedMembers() = 0;
    virtual void AfterModelBinded() = 0;
};

}  // namespace tether
