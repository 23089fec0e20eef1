#pragma once
// Everything that is saved: an asset with a save ID that names its file, registered with the
// save system, which turns its state into one file object and back.
//
// Life: registered at boot, loaded (from its file or its defaults; SuccessfulyLoaded tells
// which), then saved any number of times.
#include <string>

#include "saving/NestedAsset.h"
#include "saving/SaveID.h"
#include "saving/SaveValue.h"

namespace tether {

class SaveSystem;

class SaveableBase : public NestedAsset {
    TETHER_TYPE(SaveableBase, NestedAsset)

public:
    // The text form of the save ID: the file's name without folder and extension.
    virtual std::string ID() const { return _saveID.ToString(); }
    // Remembers the system and registers with it; false when the ID is taken or unusable.
    virtual bool Register(SaveSystem& saveSystem);
    // Reads the file (or the defaults when there is none); whether a file was read.
    virtual bool Load() = 0;
    // Writes the current state to the file.
    virtual void Save() = 0;
    // Puts the default state in place.
    virtual void LoadDefault() = 0;
    virtual void SetLoadState(bool state) { _successfulyLoaded = state; }
    // The file object as a plain value, and back. A value of the wrong shape is a SaveTypeError.
    virtual void DeserializeWithoutType(const SaveValue& file) = 0;
    virtual SaveValue SerializeWithoutType() = 0;

    // Whether the last load found a file.
    bool SuccessfulyLoaded() const { return _successfulyLoaded; }
    SaveSystem* GetSaveSystem() const { return _saveSystem; }

    const SaveID& GetSaveID() const { return _saveID; }
    void SetSaveID(SaveID id) { _saveID = std::move(id); }

protected:
    SaveID _saveID;

private:
    SaveSystem* _saveSystem = nullptr;
    bool _successfulyLoaded = false;
};

}  // namespace tether
