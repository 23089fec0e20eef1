#pragma once
// Load and save logic over a file object of type SaveType, including the fallback to the
// defaults when there is no file or no readable one.
//
// SaveFileTraits<SaveType> converts the file object to and from the plain value a file holds:
//     static SaveValue ToValue(const SaveType&);
//     static SaveType FromValue(const SaveValue&);   // SaveTypeError on another shape
#include <stdexcept>

#include "saving/SaveSystem.h"
#include "saving/SaveableBase.h"

namespace tether {

template <typename SaveType>
struct SaveFileTraits;

template <typename SaveType>
class Saveable : public SaveableBase {
    TETHER_TYPE_INLINE(Saveable<SaveType>, SaveableBase)

public:
    // Reads the file of ID (or its backup when the file is damaged); the defaults when neither
    // is there or readable. Whether a file was read.
    bool Load() override {
        SaveSystem& system = RegisteredSystem();
        const std::string id = ID();
        // Whatever has the file's name is looked at: something that is no save file is
        // reported and moved aside, not passed over in silence.
        const bool read = system.ReadFile(
            id, [this](const SaveValue& value) { Deserialize(SaveFileTraits<SaveType>::FromValue(value)); });
        if (!read) LoadDefault();
        SetLoadState(read);
        return read;
    }
    void Save() override { RegisteredSystem().SaveFile(SaveFileTraits<SaveType>::ToValue(Serialize()), ID()); }

    void DeserializeWithoutType(const SaveValue& file) override {
        Deserialize(SaveFileTraits<SaveType>::FromValue(file));
    }
    SaveValue SerializeWithoutType() override { return SaveFileTraits<SaveType>::ToValue(Serialize()); }

    // The state as a file object; by default the last loaded or prepared one.
    virtual SaveType Serialize() { return _file; }
    // Takes a file object; by default keeps it as File.
    virtual void Deserialize(SaveType saveFileData) { _file = std::move(saveFileData); }

protected:
    const SaveType& File() const { return _file; }
    void SetFile(SaveType file) { _file = std::move(file); }

    SaveType _file{};

private:
    SaveSystem& RegisteredSystem() const {
        SaveSystem* system = GetSaveSystem();
        if (!system) throw std::logic_error("Save " + ID() + " is not registered with a save system");
        return *system;
    }
};

}  // namespace tether
