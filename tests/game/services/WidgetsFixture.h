#pragma once
// The level fixture with the pieces the UI widgets are made of: bool settings in a data model,
// buttons, and authored tweens that move a marker, so a test reads a look from its position.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/scene/Boot.h"
#include "engine/services/Haptics.h"
#include "engine/ui/Button.h"
#include "mvvm/DataModel.h"
#include "mvvm/PropertyMembers.h"
#include "scenes/SceneHandle.h"
#include "scenes/WorldGraphManager.h"
#include "tests/game/level/SectionsFixture.h"
#include "tests/scenes/LevelContent.h"
#include "tweening/EngineBase.h"
#include "tweening/PositionModule.h"
#include "tweening/TweenRunner.h"

namespace tether::test {

class WidgetsFixture : public SectionsFixture {
protected:
    // A runner moving `target` to `to` in `seconds`.
    static TweenRunner& MoveRunner(Transform& target, const Vector3& to, float seconds) {
        GameObject& host = GameObject::Create("runner");
        host.SetActive(false);
        TweenRunner& runner = host.AddComponent<TweenRunner>();
        BaseTweenData data;
        data.duration = seconds;
        InlineTween tween(data);
        tween.SetEnabledInSequence(true);
        auto move = std::make_unique<PositionModule>();
        move->SetVector(to);
        tween.AddModule(std::move(move));
        runner.GetInlineTween() = std::move(tween);
        runner.GetBlackboard().transformTarget = &target;
        host.SetActive(true);
        return runner;
    }

    // An inactive object with a button, for a widget to be added and configured before it wakes.
    static GameObject& ButtonObject(const std::string& name) {
        GameObject& object = GameObject::Create(name);
        object.SetActive(false);
        object.AddComponent<Button>();
        return object;
    }
    static void Press(GameObject& object) { object.GetComponent<Button>()->Press(); }

    static int RunningTweens() { return dynamic_cast<EngineBase&>(TweenEngines::GetEngine(UpdateType::Update)).RunningCount(); }

    // The presets played so far, in order.
    static std::vector<HapticPreset> Played() {
        std::vector<HapticPreset> out;
        for (const Haptics::Played& p : Haptics::Record()) out.push_back(p.preset);
        return out;
    }

    // Boots the levels of tests/scenes/LevelContent.h and runs until the first has loaded.
    void BootLevels(ContentFolder& content, int levels) {
        WriteLevels(content, levels, false);
        ASSERT_NE(Boot(), nullptr);
        ASSERT_FALSE(LoadedLevel().empty());
    }
    // Runs until no load is under way; the GUID of the level then loaded, or empty.
    std::string LoadedLevel() {
        for (int i = 0; i < 300 && !(WorldGraphManager::Level().Loaded() && !WorldGraphManager::IsLoading()); ++i) Frames(1);
        return WorldGraphManager::Level().Loaded() ? WorldGraphManager::Level().Handle->GUID() : std::string();
    }

    DataModel model;
};

}  // namespace tether::test
