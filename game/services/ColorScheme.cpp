#include "game/services/ColorScheme.h"

#include <filesystem>
#include <fstream>
#include <system_error>

#include <nlohmann/json.hpp>

#include "engine/assets/AssetDatabase.h"
#include "engine/reflect/Serializer.h"

namespace tether {

TETHER_REGISTER(ColorScheme) { type.Field("materialOverrides", &ColorScheme::_materialOverrides); }

void ColorScheme::ApplyScheme() const {
    for (const MaterialOverride& entry : _materialOverrides) entry.Apply();
}

void ColorScheme::LoadSchemeValues() {
    for (MaterialOverride& entry : _materialOverrides) entry.Load();
}

bool ColorScheme::RewriteWithCurrentValues(AssetDatabase& assets, const std::string& path, std::string& error) {
    const std::string normal = AssetDatabase::NormalizePath(path);
    const std::string shown = assets.DisplayName(normal.empty() ? path : normal);
    if (normal.empty()) {
        error = shown + ": not a path inside the content folder";
        return false;
    }
    auto* scheme = assets.Load<ColorScheme>(normal);
    if (!scheme) {
        error = shown + ": holds no ColorScheme (the log says why)";
        return false;
    }
    nlohmann::json doc;
    if (std::string why; !assets.ReadDocument(normal, doc, why)) {
        error = shown + ": " + why;
        return false;
    }
    scheme->LoadSchemeValues();

    SerializeContext writer(shown);
    writer.assets = &assets;
    nlohmann::json fields = nlohmann::json::object();
    WriteObjectFields(*scheme, fields, writer);
    // The file keeps its own keys (type, GUID, name) and order; only the fields are new.
    for (auto& [key, value] : fields.items()) doc[key] = value;

    // Written beside the file and renamed over it, so a failed write leaves the old scheme.
    const std::filesystem::path file = assets.Root() / normal;
    std::filesystem::path temporary = file;
    temporary += ".writing";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << doc.dump(2) << '\n';
        out.close();
        if (!out) {
            error = shown + ": could not be written";
            return false;
        }
    }
    std::error_code ec;
    std::filesystem::rename(temporary, file, ec);
    if (ec) {
        std::filesystem::remove(temporary, ec);
        error = shown + ": could not be replaced (" + ec.message() + ")";
        return false;
    }
    return true;
}

}  // namespace tether
