// A real level, booted headless as the game boots: the shipped content with its first level
// replaced by one arena holding the shipped player and robot, a drone, a lever gate and a post.
// The player's own gun ties the ropes; every motion after that is an authored tween.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/assets/AssetDatabase.h"
#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/math/Rotation.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/scene/Boot.h"
#include "game/level/ActivateLever.h"
#include "game/level/Drone.h"
#include "game/level/LevelSection.h"
#include "game/level/WorldTargetTutorial.h"
#include "game/player/Gun.h"
#include "game/player/Player.h"
#include "game/player/PlayerCamera.h"
#include "game/player/PlayerWeaponController.h"
#include "game/player/Rope.h"
#include "mvvm/DataModel.h"
#include "mvvm/DataModelEvent.h"
#include "scenes/WorldGraphManager.h"
#include "tests/game/level/AuthoredHazards.h"
#include "tests/game/level/LevelPlayContent.h"
#include "tests/scenes/LevelContent.h"
#include "tests/support/ContentFolder.h"
#include "tests/support/EngineTest.h"
#include "tests/support/LogCapture.h"

namespace tether::test {
namespace {

constexpr const char* kLevel = "scenes/TestLevel1.json";

// The arena is centred at (0, 3, 4); the player stands at (0, 0, -1) facing +z. The hazards stand
// beside the arena's object rather than below it: a collider below the section's body would
// become part of that body.
std::string HazardLevel() {
    return std::string(R"({"objects": [{"name": "HazardLevel", "children": [
        {"name": "Arena", "transform": {"position": [0, 3, 4]},
         "components": [{"type": "BoxCollider", "size": [16, 6, 16]},
                        {"type": "LevelSection", "startSection": true, "playerStandPoint": {"ref": "stand"}}],
         "children": [
            {"name": "Stand", "id": "stand", "transform": {"position": [0, -3, -5]}},
            {"template": "templates/Robot.json", "name": "Robot", "transform": {"position": [-6, -3, 8], "rotation": [0, 180, 0]}}]},
        {"name": "Post", "transform": {"position": [0, 1.5, 8]}, "components": [{"type": "BoxCollider", "size": [0.5, 3, 0.5]}]},
        )") +
           DroneJson("drone.", Vector3(-3.0f, 2.5f, 7.0f), 0.5f) + ",\n" + GateJson("gate.", Vector3(3.0f, 0.0f, 6.0f), true, {0.6f, 1.0f}) +
           R"(,
        {"template": "templates/Player.json", "name": "Player"},
        {"name": "Sections", "components": [{"type": "SectionsManager", "levelStartEvent": {"guid": ")" +
           kLevelStartGuid + R"("}}]}]}]})";
}

class HazardLevelTest : public EngineTest {
protected:
    void SetUp() override {
        CopyShippedContentForLevelPlay(content);
        content.Write(kLevel, HazardLevel());
    }

    // Boots the game and runs until the level has loaded and its first physics steps are done.
    // `startInLoadFrame` raises the level start from the level's loaded notification, before
    // any physics step has seen the arena's contents.
    void BootLevel(bool startInLoadFrame) {
        auto* model = content.Assets().Load<DataModel>("models/LevelPlay.json");
        ASSERT_NE(model, nullptr);
        levelStart = dynamic_cast<DataModelEvent<>*>(model->MemberAt(0));
        ASSERT_NE(levelStart, nullptr);
        const ScopedSubscription loaded = engine->SceneLoaded().SubscribeScoped([&](Scene& scene, LoadSceneMode) {
            if (scene.GetPath() == kLevel && startInLoadFrame) levelStart->Invoke();
        });
        ASSERT_NE(Boot(), nullptr);
        for (int i = 0; i < 300 && !(WorldGraphManager::Level().Loaded() && !WorldGraphManager::IsLoading()); ++i) Frames(1);
        ASSERT_TRUE(WorldGraphManager::Level().Loaded());
        ASSERT_EQ(WorldGraphManager::Level().Scene->GetPath(), kLevel);
        Frames(3);

        drone = Find<Drone>("Drone");
        lever = Find<ActivateLever>("Lever");
        weapon = Find<PlayerWeaponController>("Player");
        rig = Find<PlayerCamera>("Player");
        ASSERT_TRUE(drone && lever && weapon && rig);
    }
    template <typename T>
    static T* Find(const char* name) {
        GameObject* object = GameObject::Find(name);
        EXPECT_NE(object, nullptr) << name;
        return object ? object->GetComponent<T>() : nullptr;
    }
    static bool PromptShown(Component& hazard) {
        const auto* prompt = hazard.GetGameObject().GetComponentInChildren<WorldTargetTutorial>(true);
        return prompt && prompt->Canvas() && prompt->Canvas()->IsActiveSelf();
    }
    // Turns the main camera to `target` and fires through the screen centre, as the player does.
    bool ShootAt(const Vector3& target) {
        Transform& eye = Camera::Main()->GetTransform();
        eye.SetRotation(LookRotation(target - eye.GetPosition()));
        const int before = weapon->RopesLeft();
        const Rope* halfTied = weapon->GetGun()->GetCurrentRope();
        weapon->TryShoot(Vector2(0.0f));
        return weapon->RopesLeft() != before || weapon->GetGun()->GetCurrentRope() != halfTied;
    }
    // A finite rope from the post to `hazard`: the first shot hits the hazard, the second the post.
    void Tie(Component& hazard) {
        ASSERT_TRUE(ShootAt(hazard.GetGameObject().GetComponentInChildren<Collider>()->GetBounds().Center()));
        ASSERT_TRUE(ShootAt(kPost));
    }
    static float Height(const char* name) { return GameObject::Find(name)->GetTransform().GetPosition().y; }

    static constexpr Vector3 kPost{0.0f, 1.5f, 8.0f};
    ContentFolder content;
    const LogCapture errors{LogLevel::Error};
    DataModelEvent<>* levelStart = nullptr;
    Drone* drone = nullptr;
    ActivateLever* lever = nullptr;
    PlayerWeaponController* weapon = nullptr;
    PlayerCamera* rig = nullptr;
};

// Started in the level's load frame, the level still reaches the arena's actors once the first
// physics step has found them: the player's camera modes turn on and both prompts show.
TEST_F(HazardLevelTest, ALevelStartedInItsLoadFrameReachesTheActorsFoundLater) {
    BootLevel(true);
    ASSERT_NE(LevelSection::ActiveSection(), nullptr);
    EXPECT_TRUE(LevelSection::ActiveSection()->ActorsActive());
    EXPECT_TRUE(rig->AdaptiveCameraActive());
    EXPECT_TRUE(rig->OffsetCameraActive());
    EXPECT_TRUE(PromptShown(*drone));
    EXPECT_TRUE(PromptShown(*lever));
    EXPECT_TRUE(errors.Empty()) << errors.All();
}

// The player ties the drone and the lever to the post. The drone prepares, flies off and lets
// its rope go; the lever's walls sink and come back up, then the lever springs back and lets
// its rope go; both ropes' slots return to the player.
TEST_F(HazardLevelTest, ARopedDroneFliesOffAndALeversWallsRetractAndSpringBack) {
    BootLevel(false);
    levelStart->Invoke();
    EXPECT_TRUE(PromptShown(*drone));
    const float droneStart = drone->GetTransform().GetPosition().y;
    const float wallTop = Height("Wall 0");

    Tie(*drone);
    Tie(*lever);
    EXPECT_EQ(weapon->RopesLeft(), 3);
    ASSERT_TRUE(drone->Activated());
    ASSERT_TRUE(lever->Active());
    EXPECT_FALSE(PromptShown(*drone)) << "a rope end on it hides its prompt";
    EXPECT_FALSE(PromptShown(*lever));
    EXPECT_FALSE(drone->GetGameObject().GetComponentInChildren<Collider>(true)->IsEnabled());

    Frames(18);  // 0.3 s: preparing; the first wall is at its lowest
    EXPECT_FALSE(drone->FlyingOff());
    EXPECT_NEAR(drone->GetTransform().GetPosition().y, droneStart, 1e-4f);
    EXPECT_NEAR(Height("Wall 0"), wallTop - 2.0f, 0.1f);
    EXPECT_LT(Height("Wall 1"), wallTop - 1.0f);

    Frames(18);  // 0.6 s: flying; the first wall is back up, the second still down
    EXPECT_TRUE(drone->FlyingOff());
    EXPECT_GT(drone->GetTransform().GetPosition().y, droneStart);
    EXPECT_NEAR(Height("Wall 0"), wallTop, 1e-4f);
    EXPECT_LT(Height("Wall 1"), wallTop - 0.5f);
    EXPECT_TRUE(lever->Active()) << "the second wall is still moving";

    Frames(42);  // 1.3 s: both walls are up and the lever has sprung back
    EXPECT_NEAR(Height("Wall 1"), wallTop, 1e-4f);
    EXPECT_FALSE(lever->Active());
    EXPECT_EQ(lever->LastRope(), nullptr);
    EXPECT_TRUE(drone->Activated()) << "still carrying its rope";

    Frames(18);  // 1.6 s: the drone's flight timer has let its rope go
    EXPECT_FALSE(drone->Activated());
    EXPECT_EQ(weapon->RopesLeft(), 5);
    EXPECT_TRUE(weapon->Ropes().empty());
    // Each rope the pool makes is a copy of a live rope, unbreakable joints included.
    EXPECT_TRUE(errors.Empty()) << errors.All();
}

}  // namespace
}  // namespace tether::test
