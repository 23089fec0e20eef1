#pragma once
// The shipped UI atlas (content/ui/UIAtlas.json), installed for the current engine as the
// "SDFAtlas" settings install it in the game: for tests that draw or lay out canvas text.
#include <memory>
#include <vector>

#include "engine/render/DistanceFieldAtlas.h"

namespace tether::test {

// False when the shipped table does not load (the log says why).
inline bool InstallShippedUIAtlas() {
    auto atlas = std::make_unique<DistanceFieldAtlas>();
    if (!atlas->Load("ui/UIAtlas.json")) return false;
    std::vector<std::unique_ptr<DistanceFieldAtlas>> atlases;
    atlases.push_back(std::move(atlas));
    DistanceFieldAtlas::Install(std::move(atlases));
    return true;
}

}  // namespace tether::test
