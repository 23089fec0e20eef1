#pragma once
// The "SDFAtlas" settings: the distance-field textures of the user interface, each named by
// its table (a content path, e.g. "ui/UIAtlas.json", which names its image). Loading the asset
// installs them as the atlases the canvas UI draws its images and text from, in this order.
#include <string>
#include <vector>

#include "core/ProjectSettingsAsset.h"

namespace tether {

class SDFAtlas final : public ProjectSettingsAsset<SDFAtlas> {
    TETHER_TYPE(SDFAtlas, ProjectSettingsAsset<SDFAtlas>)

public:
    static constexpr ProjectSettingsAttribute kProjectSettings{"SDFAtlas", true};  // hidden in the authoring tools

    const std::vector<std::string>& Textures() const { return _textures; }
    void SetTextures(std::vector<std::string> textures) { _textures = std::move(textures); }

protected:
    // Installs every texture that loads; one that does not is logged and left out.
    void OnLoad() override;

private:
    std::vector<std::string> _textures;
};

}  // namespace tether
