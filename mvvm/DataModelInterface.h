#pragma once
// A typed facade over one model: concrete facades hold Property<T> and Event<T> fields and bind
// each, in CacheMembers, to one fixed member GUID written by hand.
//
//     class LevelModel : public DataModelInterface {
//     public:
//         using DataModelInterface::DataModelInterface;
//         Property<int> Level;
//         std::string GetSourceGUID() const override { return "0123456789abcdef0123456789abcdef"; }
//         void CacheMembers() override { CacheMember(Level, "c6d935ea-c436-42ef-a16c-a954a79bc7ea"); }
//     };
//
// Derived constructors call Init(model): fields of the derived class do not exist yet while
// the base constructor runs.
#include <string>
#include <string_view>

#include "engine/core/Log.h"
#include "mvvm/DataModel.h"
#include "mvvm/DataModelMemberReference.h"
#include "mvvm/MVVMErrors.h"

namespace tether {

class DataModelInterface {
public:
    DataModelInterface() = default;
    virtual ~DataModelInterface() = default;

    DataModel* Model() const { return _model.Get(); }
    // Switches the facade to another model and re-binds every field.
    void SetModel(DataModel* model) {
        _model = model;
        CacheMembers();
    }

    // The asset identifier of the model the facade was written for: 32 hexadecimal digits.
    virtual std::string GetSourceGUID() const = 0;
    // Binds every reference field of the facade by its GUID.
    virtual void CacheMembers() = 0;

    void OnBeforeSerialize() { CacheMembers(); }
    void OnAfterDeserialize() {}

protected:
    // Stores the model and binds the fields; for the constructors of derived facades.
    void Init(DataModel* model) { SetModel(model); }

    // Points `reference` at the model's member with `guid`; leaves it unbound, with an error
    // in the log, when the model has no such member.
    template <typename T>
    void CacheMember(T& reference, std::string_view guid) {
        static_assert(std::is_base_of_v<DataModelMemberReference, T>);
        DataModelMember* member = nullptr;
        if (DataModel* model = _model.Get()) {
            if (!model->TryGetMember(guid, member))
                Log::Error("<b>DataModelInterface</b>: Can't restore reference to member with guid " +
                           std::string(guid) + " (" + mvvm::TypeName(typeid(T)) + ")");
        }
        reference.SetReference(member);
    }

private:
    Ref<DataModel> _model;
};

}  // namespace tether
