#include "game/services/ColorScheme.h"

#include <charconv>
#include <cmath>
#include <limits>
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
// so an entry's kind heads it; the other keys follow in name order. The values of a scheme are
// floats: a number is written as the shortest text that reads back as the same float (0.36,
// not 0.36000001430511475).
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
        // A number no float holds stays as it was.
        const double number = value.get<double>();
        if (!(std::abs(number) <= std::numeric_limits<float>::max())) return value;
        const float single = static_cast<float>(number);
        char text[32];
        const auto written = std::to_chars(text, text + sizeof text, single);
        return nlohmann::ordered_json::parse(std::string_view(text, static_cast<std::size_t>(written.ptr - text)));
    }
    return value;
}

// Whether `doc` reads as a scheme without a single error. One that does not is never written
// back: what could not be read (an entry of an unknown kind, a missing material, a mistyped
// key) would be lost from the file.
bool ReadsCleanly(AssetDatabase& assets, const nlohmann::json& doc, const std::string& shown, std::string& firstError) {
    SerializeContext probe(shown);
    probe.assets = &assets;
    ColorScheme copy;
    ReadObjectFields(copy, doc, probe, {"type", "name"});
    probe.ResolveReferences();
    if (!probe.HasErrors()) return true;
    // "<file>: <field>: <what>"; the caller names the file already.
    firstError = probe.Errors().front();
    if (firstError.starts_with(shown + ": ")) firstError.erase(0, shown.size() + 2);
    return false;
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
    if (std::string first; !ReadsCleanly(assets, doc, shown, first)) {
        error = shown + ": not written, it does not load cleanly: " + first;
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
