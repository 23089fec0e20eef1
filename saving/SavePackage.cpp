/*
 * Passes registration, saving, loading and load state on to each sub-save, skipping null
 * references. The inherited key-value store carries the sub-saves' values, keyed by ID, between
 * them and the file's entries.
 */
#include "saving/SavePackage.h"

#include "engine/reflect/Serializer.h"

namespace tether {

TETHER_REGISTER(SavePackage) { type.Field("subSaves", &SavePackage::_subSaves); }

bool SavePackage::Register(SaveSystem& saveSystem) {
    bool all = AdaptableSave::Register(saveSystem);
    // Register stands left of && so that it still runs for the sub-saves after a failure.
    for (const auto& sub : _subSaves)
        if (SaveableBase* save = sub.Get()) all = save->Register(saveSystem) && all;
        else all = false;
    return all;
}

std::vector<AdaptableSave::Entry> SavePackage::Serialize() {
    // Otherwise entries of sub-saves since removed would be written again.
    _runtimeData.Clear();
    for (const auto& sub : _subSaves)
        if (SaveableBase* save = sub.Get()) _runtimeData.Set(save->ID(), save->SerializeWithoutType());
    return _runtimeData.ToSave();
}

void SavePackage::Deserialize(std::vector<Entry> entries) {
    _runtimeData.FromSave(entries);
    // Moved only now, because FromSave above still needs the entries.
    SetFile(std::move(entries));
    for (const auto& sub : _subSaves) {
        SaveableBase* save = sub.Get();
        if (!save) continue;
        if (const SaveValue* value = _runtimeData.Find(save->ID())) save->DeserializeWithoutType(*value);
        else save->LoadDefault();
    }
}

void SavePackage::LoadDefault() {
    for (const auto& sub : _subSaves)
        if (SaveableBase* save = sub.Get()) save->LoadDefault();
}

void SavePackage::SetLoadState(bool state) {
    AdaptableSave::SetLoadState(state);
    for (const auto& sub : _subSaves)
        if (SaveableBase* save = sub.Get()) save->SetLoadState(state);
}

}  // namespace tether
