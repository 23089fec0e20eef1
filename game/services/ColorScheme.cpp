#include "game/services/ColorScheme.h"

#include <charconv>
#include <filesystem>
#include <fstream>
#include <string_view>
#include <system_error>

#include <nlohmann/json.hpp>

#include "engine/assets/AssetDatabase.h"
#include "engine/reflect/Serializer.h"

namespace tether {

TETHER_REGISTER(ColorScheme) { type.Field("materialOverrides", &ColorScheme::_materialOverrides); }

namespace {

// The form a scheme file is written in: in every object "type", "guid" and "name" come first,
// so an entry's kind heads it; the other keys follow in name order. Every number of a scheme
// is a float: it is written as the shortest text that reads back as the same float (0.36, not
// 0.36000001430511475).
nlohmann::ordered_json ForFile(const nlohmann::json& value) {
    if (value.is_object()) {
        nlohmann::ordered_json out = nlohmann::ordered_json::object();
        for (const char* first : {"type", "guid", "name"})
            if (auto it = value.find(first); it != value.end()) out[first] = ForFile(*it);
        for (const auto& [key, member] : value.items())
            if (!out.contains(key)) out[key] = ForFile(member);
        return out;
    }
    if (value.is_array()) {
        nlohmann::ordered_json out = nlohmann::ordered_json::array();
        for (const auto& element : value) out.push_back(ForFile(element));
        return out;
    }
    if (value.is_number_float()) {
        char text[32];
        const auto written = std::to_chars(text, text + sizeof text, value.get<float>());
        return nlohmann::ordered_json::parse(std::string_view(text, static_cast<std::size_t>(written.ptr - text)));
    }
    return value;
}

}  // namespace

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
    // The file keeps its own keys (type, GUID, name); only the fields are new.
    for (auto& [key, value] : fields.items()) doc[key] = value;

    // Written beside the file and renamed over it, so a failed write leaves the old scheme.
    const std::filesystem::path file = assets.Root() / normal;
    std::filesystem::path temporary = file;
    temporary += ".writing";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << ForFile(doc).dump(2) << '\n';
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
