#pragma once
// The scenes of the build, in order: {"type": "BuildList", "scenes": ["scenes/Boot.json", ...]}
// in content/build.json. A scene's build index is its place in this list; scene 0 is the one the
// boot loads first.
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/Asset.h"

namespace tether {

class BuildList final : public Asset {
    TETHER_TYPE(BuildList, Asset)

public:
    BuildList() = default;

    // Scene file paths relative to the content folder.
    const std::vector<std::string>& Scenes() const { return _scenes; }
    std::size_t Count() const { return _scenes.size(); }
    // The build index of a scene path, or -1 when the path is not in the build.
    int IndexOf(std::string_view path) const;
    // The path at a build index, or null when out of range.
    const std::string* PathAt(int index) const;

protected:
    void OnLoaded() override;

private:
    std::vector<std::string> _scenes;
};

}  // namespace tether
