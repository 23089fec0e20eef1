#include "mvvm/DataModelMember.h"

#include "mvvm/DataModel.h"

namespace tether {

DataModelMember::DataModelMember() : _lifetime(std::make_shared<MemberLifetime>()) {}

DataModelMember::~DataModelMember() { _lifetime->alive = false; }

void DataModelMember::SetGuidField(DataModelGuid guid) {
    _guid = std::move(guid);
    if (DataModel* model = _model.Get()) model->MarkMembersDirty();
}

void DataModelMember::SetGUID(std::string guid) {
    DataModelGuid field = _guid;
    field._guid = std::move(guid);
    field._usingUserDefinedId = false;
    SetGuidField(std::move(field));
}

void DataModelMember::CopyFrom(const DataModelMember& source) {
    _guid = source._guid;
    SetName(source.GetName());
}

TETHER_REGISTER(DataModelMember) {}

}  // namespace tether
