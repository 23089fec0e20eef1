#pragma once
// Authored data objects: settings, data models, templates, build lists.
//
// An asset file is one JSON object: {"type": "RegisteredType", "guid": "...", ...fields}. Owned
// values inside it that are Assets themselves (std::unique_ptr fields) are sub-assets: they
// carry their own "guid" and can be found and referenced by it like any file.
#include <string>

#include "engine/assets/Guid.h"
#include "engine/core/Object.h"

namespace tether {

class Asset : public Object {
    TETHER_TYPE(Asset, Object)

public:
    Asset() = default;

    // Empty when the file gave none; such an asset is found by path only.
    const Guid& GetGuid() const { return _guid; }
    void SetGuid(const Guid& guid) { _guid = guid; }
    // The file it came from, relative to the content folder; "" for assets made at run time.
    // Sub-assets report the file that holds them.
    const std::string& GetPath() const { return _path; }

protected:
    // Called once after loading, when the fields of this asset and of every asset loaded with it
    // are read and their references resolved. Settings assets register themselves here.
    // Sub-assets are called before the asset that holds them. Not called for run-time clones.
    virtual void OnLoaded() {}

private:
    friend class AssetDatabase;
    Guid _guid;
    std::string _path;
};

}  // namespace tether
