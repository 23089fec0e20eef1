#pragma once
// A data model: an ordered list of members (properties, collections, events), each identified
// by a GUID that survives cloning, builds and saves.
//
// At run time a model is usually cloned from its authored definition and the reference fields
// of its users are bound (re-pointed by GUID) to the clone's members. Its state, the values of
// its saveable members, is read and written as (GUID, value) pairs.
#include <initializer_list>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/assets/Asset.h"
#include "mvvm/DataModelGuid.h"
#include "mvvm/DataModelMember.h"
#include "mvvm/MemberSave.h"
#include "mvvm/MembersAccessCache.h"

namespace tether {

class DataModelMemberReference;
class IValueProvider;

class DataModel : public Asset {
    TETHER_TYPE(DataModel, Asset)

public:
    // What Bind re-points: one reference field, seen through a uniform face.
    class IMemberReference {
    public:
        virtual ~IMemberReference() = default;
        // Whether pointing at nothing is acceptable when binding.
        virtual bool AllowNull() const = 0;
        virtual void Set(DataModelMember* member) = 0;
        virtual DataModelMember* Get() const = 0;
    };
    // "Defualt" is the description's spelling of this type: keep it.
    class DefualtReference;
    class ValueProviderReference;
    class InvalidReference;
    using MemberReferences = std::vector<std::unique_ptr<IMemberReference>>;

    DataModel();
    ~DataModel() override;

    const std::string& GUID() const { return _guid.Value(); }
    const DataModelGuid& GuidField() const { return _guid; }
    // Gives the model a user-defined id.
    void SetGUID(std::string userDefinedId) { _guid.SetUserDefinedId(std::move(userDefinedId)); }
    void SetGuidField(DataModelGuid guid) { _guid = std::move(guid); }

    bool Cloned() const { return _clonedFrom.Get() != nullptr; }
    DataModel* GetClonedFrom() const { return _clonedFrom.Get(); }

    // Building a model in code (and by the loader). The model owns its members.
    template <typename M>
    M& AddMember(std::string guid = {}, std::string name = {}) {
        auto member = std::make_unique<M>();
        if (!guid.empty()) member->SetGUID(std::move(guid));
        if (!name.empty()) member->SetName(std::move(name));
        M& ref = *member;
        AddMember(std::move(member));
        return ref;
    }
    DataModelMember& AddMember(std::unique_ptr<DataModelMember> member);
    // An entry whose member asset is gone; lookups and state operations skip it.
    void AddMissingMember();
    // Removes and destroys a member; references to it read as empty from then on.
    bool RemoveMember(DataModelMember& member);

    // Members in list order; an entry may be null (missing).
    const std::vector<std::unique_ptr<DataModelMember>>& Members() const { return _members; }
    DataModelMember* MemberAt(std::size_t index) const { return _members.at(index).get(); }
    std::size_t MemberCount() const { return _members.size(); }

    // A copy with the same GUIDs and authored values, no subscribers, cloned from this model.
    // The caller owns it.
    std::unique_ptr<DataModel> Clone() const;
    // Re-points every reference to this model's member with the GUID it points at now.
    // Raises on a missing reference object, an unknown GUID or a null reference that may not be.
    void Bind(std::span<IMemberReference* const> targetMembers);
    void Bind(std::initializer_list<IMemberReference*> targetMembers) {
        Bind(std::span<IMemberReference* const>(targetMembers.begin(), targetMembers.size()));
    }
    void Bind(const MemberReferences& targetMembers);
    template <typename References>
    std::unique_ptr<DataModel> CloneAndBind(const References& targetMembers) const {
        auto clone = Clone();
        clone->Bind(targetMembers);
        return clone;
    }
    std::unique_ptr<DataModel> CloneAndBind(std::initializer_list<IMemberReference*> targetMembers) const {
        auto clone = Clone();
        clone->Bind(targetMembers);
        return clone;
    }
    // Whether this model is `model` or descends from it by cloning.
    bool ClonedFrom(const DataModel& model) const;
    bool ContainsMembersWithGUIDs(std::span<const DataModelMember* const> members);

    bool TryGetMember(std::string_view guid, DataModelMember*& member);
    DataModelMember* FindMember(std::string_view guid) { return _membersCache.Find(guid); }
    // The table is rebuilt at the next lookup (members added, removed or re-identified).
    void MarkMembersDirty() { _membersCache.SetDirty(true); }

    // The state of every saveable member in list order.
    std::vector<MemberSave> GetState();
    // The same into a reused buffer, whose strings keep their storage between calls.
    void GetState(std::vector<MemberSave>& out);
    // Writes saved values back; saveable members without an entry return to their defaults.
    // Listeners hear the members whose value changes.
    void SetState(std::span<const MemberSave> state);
    void SetDefaultState() { SetState({}); }
    // The GetState array as JSON: [{"guid": ..., "data": ...}, ...].
    std::string SerializeAsJSON(bool prettyPrint);

protected:
    // Adopts the members read from the file and takes the file's GUID as the model's.
    void OnLoaded() override;

private:
    DataModelGuid _guid;
    std::vector<std::unique_ptr<DataModelMember>> _members;
    Ref<DataModel> _clonedFrom;
    MembersAccessCache _membersCache{this};
    SerializedData _dataPackedForSerialization;
};

// Wraps one reference field; never accepts pointing at nothing.
class DataModel::DefualtReference final : public DataModel::IMemberReference {
public:
    explicit DefualtReference(DataModelMemberReference& reference) : _reference(&reference) {}
    bool AllowNull() const override { return false; }
    void Set(DataModelMember* member) override;
    DataModelMember* Get() const override;

private:
    DataModelMemberReference* _reference;
};

// Wraps a value provider: bound in property mode, ignored in value mode.
class DataModel::ValueProviderReference final : public DataModel::IMemberReference {
public:
    explicit ValueProviderReference(IValueProvider& provider);
    bool AllowNull() const override { return !_inPropertyMode; }
    void Set(DataModelMember* member) override;
    DataModelMember* Get() const override;

private:
    DataModelMemberReference* _property;
    bool _inPropertyMode;
};

// Stands for a value that should have been a reference; raises when binding touches it.
class DataModel::InvalidReference final : public DataModel::IMemberReference {
public:
    bool AllowNull() const override;
    void Set(DataModelMember* member) override;
    DataModelMember* Get() const override;
};

}  // namespace tether
