#include "tweening/TweeningProjectSettings.h"

#include <filesystem>
#include <fstream>
#include <memory>

#include <nlohmann/json.hpp>

#include "engine/core/Application.h"
#include "tweening/TweeningUtil.h"

namespace tether {

namespace {
std::unique_ptr<TweeningProjectSettings>& Instance() {
    static std::unique_ptr<TweeningProjectSettings> instance;
    return instance;
}

void ReadCapacity(const nlohmann::json& json, const char* key, int& field, const std::string& path) {
    auto it = json.find(key);
    if (it == json.end()) return;
    if (!it->is_number_integer() || it->get<long long>() < 0) {
        TweeningUtil::Log(path + ": field \"" + key + "\" must be a non-negative integer", LogLevel::Error);
        return;
    }
    field = it->get<int>();
}
}  // namespace

const TweeningProjectSettings& TweeningProjectSettings::Get() {
    auto& instance = Instance();
    if (!instance) {
        instance = std::make_unique<TweeningProjectSettings>();
        const std::string& content = Application::ContentPath();
        if (!content.empty()) {
            const std::string path = content + "/settings/" + kSectionName + ".json";
            if (std::filesystem::exists(path)) instance->LoadFromFile(path);
        }
    }
    return *instance;
}

void TweeningProjectSettings::Set(const TweeningProjectSettings& settings) {
    Instance() = std::make_unique<TweeningProjectSettings>(settings);
}

bool TweeningProjectSettings::LoadFromFile(const std::string& path) {
    std::ifstream in(path);
    if (!in) {
        TweeningUtil::Log(path + ": cannot be opened", LogLevel::Error);
        return false;
    }
    const nlohmann::json json = nlohmann::json::parse(in, nullptr, false);
    if (json.is_discarded() || !json.is_object()) {
        TweeningUtil::Log(path + ": not a JSON object", LogLevel::Error);
        return false;
    }
    ReadCapacity(json, "updateCapacity", _updateCapacity, path);
    ReadCapacity(json, "fixedCapacity", _fixedCapacity, path);
    ReadCapacity(json, "lateCapacity", _lateCapacity, path);
    ReadCapacity(json, "segmentedCapacity", _segmentedCapacity, path);
    ReadCapacity(json, "segmentSize", _segmentSize, path);
    return true;
}

}  // namespace tether
