#pragma once
// Stores the state of data models, one entry per model keyed by its GUID; the value is the
// model's state, an array of "DataModel.MemberSave" records {"guid", "data"}.
//
// The authored models are loaded and saved; models added at run time (RuntimeModels) are
// saved too but only loaded when LoadModel is called for them.
#include <vector>

#include "mvvm/DataModel.h"
#include "saving/AdaptableSave.h"

namespace tether {

class DataModelSave : public AdaptableSave {
    TETHER_TYPE(DataModelSave, AdaptableSave)

public:
    static constexpr const char* kMemberSaveType = "DataModel.MemberSave";

    const std::vector<Ref<DataModel>>& Models() const { return _models; }
    void SetModels(std::vector<Ref<DataModel>> models) { _models = std::move(models); }

    // Models added at run time, in the order they were added; each at most once.
    const std::vector<Ref<DataModel>>& RuntimeModels() const { return _runtimeModels; }
    bool AddRuntimeModel(DataModel& model);
    bool RemoveRuntimeModel(DataModel& model);

    // Applies the last read state to one model: its entry, or its defaults when it has none.
    void LoadModel(DataModel& model);

    // The state of every model; a GUID met twice is a SaveTypeError and nothing is saved.
    std::vector<Entry> Serialize() override;
    void Deserialize(std::vector<Entry> entries) override;
    // Every authored model takes its default state.
    void LoadDefault() override { Deserialize({}); }

    // A model state and its file value, both ways. Values keep their kind: integers, floats,
    // texts, flags, lists and objects.
    static SaveValue StateToValue(const std::vector<MemberSave>& state);
    static std::vector<MemberSave> ValueToState(const SaveValue& value);

private:
    std::vector<Ref<DataModel>> _models;
    std::vector<Ref<DataModel>> _runtimeModels;
    std::vector<MemberSave> _stateBuffer;
};

}  // namespace tether
