/*
 * Holds a member's identity in two forms, the text in _guid and the asset GUID of the base, and
 * marks the owning model's members dirty when the text is replaced or loaded.
 */
#include "mvvm/DataModelMember.h"

#include "engine/reflect/Serializer.h"
#include "mvvm/DataModel.h"

namespace tether {

DataModelMember::DataModelMember() : _lifetime(std::make_shared<MemberLifetime>()) {
    // One identity for both lookups: the asset database finds members by the same GUID.
    if (auto guid = Guid::Parse(_guid._guid)) SetGuid(*guid);
}

// Handles share ownership of this flag, so they can still read it after the member is gone.
DataModelMember::~DataModelMember() { _lifetime->alive = false; }

void DataModelMember::SetGuidField(DataModelGuid guid) {
    _guid = std::move(guid);
    if (DataModel* model = _model.Get()) model->MarkMembersDirty();
}

void DataModelMember::SetGUID(std::string guid) {
    if (auto parsed = Guid::Parse(guid)) SetGuid(*parsed);
    DataModelGuid field = _guid;
    field._guid = std::move(guid);
    field._usingUserDefinedId = false;
    SetGuidField(std::move(field));
}

void DataModelMember::CopyFrom(const DataModelMember& source) {
    _guid = source._guid;
    SetGuid(source.GetGuid());
    SetName(source.GetName());
}

void DataModelMember::OnLoaded() {
    // A GUID from the file wins over the text; an empty one leaves the text alone.
    if (!GetGuid().IsEmpty()) _guid._guid = GetGuid().ToString();
    if (DataModel* model = _model.Get()) model->MarkMembersDirty();
}

TETHER_REGISTER(DataModelMember) { type.Field("identity", &DataModelMember::_guid); }

}  // namespace tether
