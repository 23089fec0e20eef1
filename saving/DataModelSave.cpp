/*
 * Moves state between data models and save entries keyed by GUID. Saving rebuilds _runtimeData
 * from the authored and then the runtime models, with _stateBuffer as shared scratch space.
 * Loading fills _runtimeData first, then hands each authored model its entry or its defaults.
 * Runtime models wait for their own LoadModel call, which reads whatever _runtimeData holds by
 * then.
 */
#include "saving/DataModelSave.h"

#include <algorithm>
#include <limits>
#include <unordered_set>

#include "engine/reflect/Serializer.h"
#include "saving/SaveValueJson.h"

namespace tether {

TETHER_REGISTER(DataModelSave) {
    type.Field("models", &DataModelSave::_models);
    // The list's name in older authored data; read into the same list.
    type.Field("editorModels", &DataModelSave::_models);
}


SaveValue DataModelSave::StateToValue(const std::vector<MemberSave>& state) {
    SaveArray array;
    // The array is tagged with the element type plus brackets: "DataModel.MemberSave[]".
    array.typeName = std::string(kMemberSaveType) + "[]";
    array.items.reserve(state.size());
    for (const auto& member : state) {
        SaveRecord record;
        record.typeName = kMemberSaveType;
        record.members.reserve(2);
        record.Add("guid", member.guid).Add("data", SaveValueFromJson(member.data));
        array.items.emplace_back(std::move(record));
    }
    return array;
}

std::vector<MemberSave> DataModelSave::ValueToState(const SaveValue& value) {
    std::vector<MemberSave> state;
    const auto& array = value.As<SaveArray>();
    state.reserve(array.items.size());
    for (const auto& item : array.items) {
        const auto& record = item.As<SaveRecord>();
        if (record.typeName != kMemberSaveType)
            throw SaveTypeError(std::string("expected a ") + kMemberSaveType + ", found a " + record.typeName);
        const SaveValue* guid = record.Find("guid");
        if (!guid) throw SaveTypeError("a member state lacks its guid");
        const SaveValue* data = record.Find("data");
        // A record without "data" gives an empty MemberState, while one without "guid" throws,
        // since the state would have no member to go to.
        state.push_back({guid->As<std::string>(), data ? SaveValueToJson(*data) : MemberState()});
    }
    return state;
}

bool DataModelSave::AddRuntimeModel(DataModel& model) {
    if (std::any_of(_runtimeModels.begin(), _runtimeModels.end(), [&](const auto& m) { return m.Get() == &model; })) return false;
    _runtimeModels.emplace_back(&model);
    return true;
}

bool DataModelSave::RemoveRuntimeModel(DataModel& model) {
    return std::erase_if(_runtimeModels, [&](const auto& m) { return m.Get() == &model; }) > 0;
}

std::vector<AdaptableSave::Entry> DataModelSave::Serialize() {
    // Entries of models that are no longer listed drop out here instead of being carried into the
    // new save.
    _runtimeData.Clear();
    std::unordered_set<std::string> seen;
    auto add = [&](const Ref<DataModel>& ref) {
        DataModel* model = ref.Get();
        if (!model) return;  // a destroyed model has no state left to keep
        // AddRuntimeModel compares addresses within its own list only, so a model that is also
        // authored, or two models sharing a GUID, are caught here.
        if (!seen.insert(model->GUID()).second)
            throw SaveTypeError("the data model " + model->GUID() + " is listed twice in save " + ID());
        model->GetState(_stateBuffer);
        _runtimeData.Set(model->GUID(), StateToValue(_stateBuffer));
    };
    for (const auto& model : _models) add(model);
    for (const auto& model : _runtimeModels) add(model);
    return _runtimeData.ToSave();
}

void DataModelSave::Deserialize(std::vector<Entry> entries) {
    _runtimeData.FromSave(entries);
    // Must follow FromSave, because the move gives the entries away.
    SetFile(std::move(entries));
    for (const auto& model : _models)
        if (DataModel* m = model.Get()) LoadModel(*m);
}

void DataModelSave::LoadModel(DataModel& model) {
    if (const SaveValue* state = _runtimeData.Find(model.GUID())) model.SetState(ValueToState(*state));
    else model.SetDefaultState();
}

}  // namespace tether
