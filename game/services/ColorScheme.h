#pragma once
// A level's colours: materials and the values of some of their shader properties. Materials
// are shared assets, so applying a scheme recolours every object that uses a listed material.
#include <string>
#include <vector>

#include "engine/assets/Asset.h"
#include "game/services/MaterialOverride.h"

namespace tether {

class AssetDatabase;

class ColorScheme final : public Asset {
    TETHER_TYPE(ColorScheme, Asset)

public:
    // Applies every material override in list order: a material listed twice ends with the
    // later entry's values.
    void ApplyScheme() const;
    // The authoring operation: reads the current value of every listed property back from
    // the materials into the scheme.
    void LoadSchemeValues();

    const std::vector<MaterialOverride>& MaterialOverrides() const { return _materialOverrides; }
    std::vector<MaterialOverride>& MaterialOverrides() { return _materialOverrides; }

    // Loads the scheme file at `path` (relative to the content folder) through `assets`, reads
    // the materials' current values into it and writes the file back, keeping its type, GUID
    // and name. False with `error` set when the file holds no scheme or cannot be written.
    static bool RewriteWithCurrentValues(AssetDatabase& assets, const std::string& path, std::string& error);

private:
    std::vector<MaterialOverride> _materialOverrides;
};

}  // namespace tether
