/*
 * Turns the authored list of table paths into loaded atlases and hands them over in one Install
 * call.
 */
#include "core/SDFAtlas.h"

#include <memory>

#include "engine/reflect/Serializer.h"
#include "engine/render/DistanceFieldAtlas.h"

namespace tether {

TETHER_REGISTER(SDFAtlas) { type.Field("textures", &SDFAtlas::_textures); }

void SDFAtlas::OnLoad() {
    std::vector<std::unique_ptr<DistanceFieldAtlas>> atlases;
    for (const std::string& table : _textures) {
        auto atlas = std::make_unique<DistanceFieldAtlas>();
        // A failed table leaves no gap: if the second of three fails, the third becomes index 1.
        if (atlas->Load(table)) atlases.push_back(std::move(atlas));
    }
    DistanceFieldAtlas::Install(std::move(atlases));
}

}  // namespace tether
