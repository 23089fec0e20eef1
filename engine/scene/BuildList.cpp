/*
 * Maps scene paths to build indices and back; OnLoaded normalises the stored paths once, and
 * IndexOf normalises its argument the same way, so a plain string comparison is enough.
 */
#include "engine/scene/BuildList.h"

#include "engine/assets/AssetDatabase.h"
#include "engine/core/Log.h"
#include "engine/reflect/Serializer.h"

namespace tether {

int BuildList::IndexOf(std::string_view path) const {
    const std::string normal = AssetDatabase::NormalizePath(path);
    for (std::size_t i = 0; i < _scenes.size(); ++i)
        if (_scenes[i] == normal) return static_cast<int>(i);
    return -1;
}

const std::string* BuildList::PathAt(int index) const {
    // The sign is tested before the cast, which would turn -1 into a huge index.
    if (index < 0 || static_cast<std::size_t>(index) >= _scenes.size()) return nullptr;
    return &_scenes[static_cast<std::size_t>(index)];
}

void BuildList::OnLoaded() {
    // Stored normalised, so lookups by any spelling of a path agree.
    for (std::string& scene : _scenes) {
        std::string normal = AssetDatabase::NormalizePath(scene);
        // A rejected entry stays in the list, so the scenes after it keep their build indices.
        if (normal.empty()) Log::Error(GetPath() + ": \"" + scene + "\" is not a path inside the content folder");
        else scene = std::move(normal);
    }
}

TETHER_REGISTER(BuildList) { type.Field("scenes", &BuildList::_scenes); }

}  // namespace tether
