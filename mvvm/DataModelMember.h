#pragma once
// Base of every member of a data model: properties, collections and events.
#include <memory>
#include <string>
#include <typeindex>

#include "engine/assets/Asset.h"
#include "mvvm/DataModelGuid.h"
#include "mvvm/IDataModelMember.h"

namespace tether {

class DataModel;

// Shared by a member and the handles that point at it; cleared when the member is destroyed.
struct MemberLifetime {
    bool alive = true;
};

class DataModelMember : public Asset, public IDataModelMember {
    TETHER_TYPE(DataModelMember, Asset)

public:
    const std::string& GUID() const override { return _guid.Value(); }
    const DataModelGuid& GuidField() const { return _guid; }
    // Replaces the identity (authoring, loading); the owning model's lookup table is rebuilt.
    void SetGuidField(DataModelGuid guid);
    void SetGUID(std::string guid);

    // The model that holds this member; null for a member not yet added to one.
    DataModel* Model() const { return _model.Get(); }

    // The member's value type (the item type of a collection); void for a void event.
    virtual std::type_index GetGenericType() const = 0;

    // A copy of this member with the same identity and authored values, held by no model and
    // with no subscribers.
    virtual std::unique_ptr<DataModelMember> CloneMember() const = 0;

    DataModelMember();
    ~DataModelMember() override;
    std::shared_ptr<const MemberLifetime> Lifetime() const { return _lifetime; }

protected:
    // Copies identity and authored values from a member of the same concrete type.
    virtual void CopyFrom(const DataModelMember& source);
    // The member's GUID is the GUID its file gives it.
    void OnLoaded() override;

private:
    friend class DataModel;
    DataModelGuid _guid;
    Ref<DataModel> _model;
    std::shared_ptr<MemberLifetime> _lifetime;
};

// A weak pointer to a member that reads as null once the member is destroyed. Reference
// fields use it instead of Ref because every property access checks it: here the check is
// one load, with no lookup in the object table.
template <typename M>
class MemberHandle {
public:
    MemberHandle() = default;
    MemberHandle(M* member) : _member(member), _lifetime(member ? member->Lifetime() : nullptr) {}
    M* Get() const { return _member && _lifetime->alive ? _member : nullptr; }

private:
    M* _member = nullptr;
    std::shared_ptr<const MemberLifetime> _lifetime;
};

}  // namespace tether

// In the body of a concrete member type: the clone that copies through CopyFrom.
#define TETHER_MEMBER_CLONE(Type)                                                  \
public:                                                                            \
    std::unique_ptr<::tether::DataModelMember> CloneMember() const override {      \
        auto copy = std::make_unique<Type>();                                      \
        copy->CopyFrom(*this);                                                     \
        return copy;                                                               \
    }                                                                              \
                                                                                   \
public:
