/*
 * Runs the start-up steps in a fixed order, with settings loaded before the first scene is built.
 */
#include "engine/scene/Boot.h"

#include <filesystem>

#include "engine/assets/AssetDatabase.h"
#include "engine/core/Log.h"
#include "engine/core/Startup.h"
#include "engine/scene/SceneLoader.h"

namespace tether {

Scene* Boot() {
    StartupHooks::Run(StartupStage::A);
    AssetDatabase& assets = AssetDatabase::Main();
    std::error_code ec;
    // The error_code overload returns false for a missing folder instead of throwing, so a project
    // without settings still boots.
    if (std::filesystem::is_directory(assets.Root() / "settings", ec)) assets.Preload("settings");
    StartupHooks::Run(StartupStage::B);
    Scene* first = SceneLoader::LoadScene(0, LoadSceneMode::Single);
    if (!first) Log::Error("Boot: build-list scene 0 could not be loaded");
    StartupHooks::Run(StartupStage::C);
    return first;
}

}  // namespace tether
