// The effects a player feels at a kill, on the shipped boot scene and templates: the random
// word over the dead robot, the shake of the view, the puff where a rope end lands; and the A/B
// values that shape them: the kill slow motion's lowest time scale and the colour scheme.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/AssetDatabase.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/ParticleText.h"
#include "engine/render/VirtualCamera.h"
#include "engine/scene/Boot.h"
#include "game/characters/DamagableCharacter.h"
#include "game/player/Gun.h"
#include "game/player/Player.h"
#include "game/player/PlayerWeaponController.h"
#include "game/services/ABTestsManager.h"
#include "game/services/CameraShake.h"
#include "game/services/ColorOverride.h"
#include "game/services/ColorScheme.h"
#include "game/services/ColorSchemesManager.h"
#include "game/services/KillWords.h"
#include "game/services/ParticleRandomText.h"
#include "game/services/Slowmo.h"
#include "scenes/WorldGraphManager.h"
#include "tests/scenes/LevelContent.h"
#include "tests/support/ContentFolder.h"
#include "tests/support/EngineTest.h"
#include "tests/support/LogCapture.h"

namespace tether::test {
namespace {

// The view as the frame leaves it and as the renderer draws it.
struct ViewProbe {
    explicit ViewProbe(Engine& engine)
        : drawn(engine.Rendering().SubscribeScoped([this] { Sample(drawnOffsets); })),
          ended(engine.FrameEnded().SubscribeScoped([this] { Sample(restOffsets); })) {}
    void Sample(std::vector<float>& into) const {
        if (camera && rest) into.push_back(glm::length(camera->GetPosition() - rest->GetPosition()));
    }
    static float Largest(const std::vector<float>& offsets) {
        return offsets.empty() ? -1.0f : *std::max_element(offsets.begin(), offsets.end());
    }

    Transform* camera = nullptr;
    Transform* rest = nullptr;  // where the frame put the camera before the shake
    std::vector<float> drawnOffsets, restOffsets;
    ScopedSubscription drawn, ended;
};

// A camera at rest on its own rig transform, copied onto it every LateUpdate as the virtual
// camera does, so the shake's offset is measured against the pose it must return to.
class CameraShakeTest : public EngineTest {
protected:
    CameraShakeTest() {
        GameObject& rig = GameObject::Create("Rig");
        rig.GetTransform().SetPosition(Vector3(1.0f, 2.0f, -3.0f));
        GameObject& view = GameObject::Create("Camera");
        view.AddComponent<Camera>();
        VirtualCamera& virtualCamera = rig.AddComponent<VirtualCamera>();
        virtualCamera.SetPositionDamping(0.0f);
        virtualCamera.SetFollow(&GameObject::Create("Target").GetTransform());
        virtualCamera.SetFollowOffset(rig.GetTransform().GetPosition());
        shake = &GameObject::Create("Shake").AddComponent<CameraShake>();
        shake->SetShape(0.1f, 0.25f, 20.0f);
        // After the shake, so that it samples the frame's end once the shake has put the view back.
        probe = std::make_unique<ViewProbe>(*engine);
        probe->camera = &view.GetTransform();
        probe->rest = &rig.GetTransform();
        Frames(1);
    }

    CameraShake* shake = nullptr;
    std::unique_ptr<ViewProbe> probe;
};

TEST_F(CameraShakeTest, TheViewShakesWhileDrawnAndIsBackExactlyAtRestAfterEveryFrameAndAtTheEnd) {
    Time::SetTimeScale(0.25f);  // a kill's slow motion: the shake keeps to real time
    shake->Shake();
    Frames(14);  // 0.23 s of real time
    EXPECT_TRUE(shake->IsShaking());
    Frames(2);
    EXPECT_FALSE(shake->IsShaking()) << "0.25 s of real time, whatever the time scale";
    EXPECT_GT(ViewProbe::Largest(probe->drawnOffsets), 0.03f);
    EXPECT_LE(ViewProbe::Largest(probe->drawnOffsets), 0.1f * 1.4143f) << "within the amplitude on each axis";
    EXPECT_EQ(ViewProbe::Largest(probe->restOffsets), 0.0f) << "back at rest once each frame is drawn";
    probe->drawnOffsets.clear();
    Frames(5);
    EXPECT_EQ(ViewProbe::Largest(probe->drawnOffsets), 0.0f) << "nothing moves after the end";
}

TEST_F(CameraShakeTest, SwitchedOffARunningShakeStopsAndNoNewOneStarts) {
    shake->Shake();
    Frames(3);
    shake->SetOn(false);
    EXPECT_FALSE(shake->IsShaking());
    probe->drawnOffsets.clear();
    Frames(3);
    shake->Shake();  // what a death calls: an off shake starts nothing
    Frames(20);
    EXPECT_FALSE(shake->IsShaking());
    EXPECT_EQ(ViewProbe::Largest(probe->drawnOffsets), 0.0f);
    EXPECT_EQ(ViewProbe::Largest(probe->restOffsets), 0.0f);
}

// The shipped boot scene and templates on a one-robot arena.
constexpr const char* kLevel = "scenes/TestLevel1.json";
constexpr const char* kEffectsLevel = R"({"objects": [{"name": "EffectsLevel", "children": [
    {"name": "Arena", "transform": {"position": [0, 3, 4]},
     "components": [{"type": "BoxCollider", "size": [16, 6, 16]},
                    {"type": "LevelSection", "startSection": true, "playerStandPoint": {"ref": "stand"}}],
     "children": [
        {"name": "Stand", "id": "stand", "transform": {"position": [0, -3, -5]}},
        {"name": "Wall", "transform": {"position": [0, 0, 8]}, "components": [{"type": "BoxCollider", "size": [16, 6, 0.5]}]},
        {"template": "templates/Robot.json", "name": "Robot 1", "transform": {"position": [-3, -3, 6], "rotation": [0, 180, 0]}},
        {"template": "templates/Robot.json", "name": "Robot 2", "transform": {"position": [3, -3, 6], "rotation": [0, 180, 0]}}]},
    {"template": "templates/Player.json", "name": "Player"},
    {"name": "Sections", "components": [{"type": "SectionsManager", "playerMoveDelay": 0.2}]}]}]})";

class ShippedEffectsTest : public EngineTest {
protected:
    void SetUp() override {
        std::filesystem::copy(Application::ContentPath(), content.Root(),
                              std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
        UseTestArenas(content);
        content.Write(kLevel, kEffectsLevel);
        // The shipped environment, for its camera rig.
        std::filesystem::copy_file(content.Root() / "environments/Meadow.json", content.Root() / "environments/TestEnvironment1.json",
                                   std::filesystem::copy_options::overwrite_existing);
        InputSystem::Attach(*engine);
        ASSERT_NE(Boot(), nullptr);
        ASSERT_NE(ABTestsManager::Instance(), nullptr);
        ASSERT_TRUE(ABTestsManager::Instance()->SetBool("start_tutorial_enabled", false));
        for (int i = 0; i < 300 && !(WorldGraphManager::Level().Loaded() && !WorldGraphManager::IsLoading()); ++i) Frames(1);
        ASSERT_TRUE(WorldGraphManager::Level().Loaded());
        Frames(3);
    }
    void TearDown() override { InputSystem::Reset(); }

    // The live emitters that carry a component of type T.
    template <typename T>
    static std::vector<ParticleSystem*> Playing() {
        std::vector<ParticleSystem*> found;
        for (ParticleSystem* system : ParticleSystem::All())
            if (system->GetGameObject().GetComponent<T>() && system->IsAlive()) found.push_back(system);
        return found;
    }

    ContentFolder content;
    const LogCapture errors{LogLevel::Warning};
};

TEST_F(ShippedEffectsTest, AKillShowsOneOfTheAuthoredWordsOverTheRobotAndShakesTheView) {
    GameObject* robot = GameObject::Find("Robot 1");
    ASSERT_NE(robot, nullptr);
    ASSERT_TRUE(Playing<ParticleRandomText>().empty());
    ASSERT_NE(Camera::Main(), nullptr);
    ASSERT_NE(VirtualCamera::Live(), nullptr);
    ViewProbe probe(*engine);
    probe.camera = &Camera::Main()->GetTransform();
    probe.rest = &VirtualCamera::Live()->GetTransform();

    const Vector3 body = robot->GetTransform().GetPosition();
    robot->GetComponentInChildren<DamagableCharacter>()->TakeDamage(Damage::Infinity());
    Frames(2);
    const std::vector<ParticleSystem*> words = Playing<ParticleRandomText>();
    ASSERT_EQ(words.size(), 1u);
    const GameObject& word = words[0]->GetGameObject();
    const std::vector<std::string>& texts = word.GetComponent<ParticleRandomText>()->Texts();
    const std::string shown = word.GetComponent<ParticleText>()->GetText();
    EXPECT_NE(std::find(texts.begin(), texts.end(), shown), texts.end()) << shown;
    EXPECT_GT(words[0]->ParticleCount(), 50) << "the word's glyphs";
    const Vector3 at = word.GetTransform().GetPosition();
    EXPECT_GT(at.y, body.y + 1.0f) << "above the body";
    EXPECT_LT(glm::length(Vector3(at.x - body.x, 0.0f, at.z - body.z)), 1.0f);
    // It reads from the player's side: its forward axis points away from the player.
    const Vector3 toPlayer = Player::Instance()->GetTransform().GetPosition() - at;
    EXPECT_LT(glm::dot(word.GetTransform().Forward(), toPlayer), 0.0f);

    Frames(40);
    EXPECT_GT(ViewProbe::Largest(probe.drawnOffsets), 0.01f) << "the death shook the view";
    EXPECT_EQ(ViewProbe::Largest(probe.restOffsets), 0.0f);
    Frames(240);
    EXPECT_TRUE(Playing<ParticleRandomText>().empty()) << "the word went back to its pool";
    EXPECT_TRUE(errors.Empty()) << errors.All();
}

TEST_F(ShippedEffectsTest, ARopeEndLandingPlaysThePuffWhereItLanded) {
    auto* weapon = Player::Instance()->Owner()->Modules().Get<PlayerWeaponController>();
    ASSERT_NE(weapon, nullptr);
    const Vector3 eye = Player::Instance()->GetTransform().GetPosition() + Vector3(0.0f, 1.6f, 0.0f);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Ray(eye, Vector3(0.0f, 0.0f, 1.0f)), hit, 100.0f));
    ASSERT_NE(weapon->GetGun()->MakeConnection(hit), nullptr);

    ParticleSystem* puff = nullptr;
    for (ParticleSystem* system : ParticleSystem::All())
        if (system->GetGameObject().GetName().find("RopePuff") != std::string::npos) puff = system;
    ASSERT_NE(puff, nullptr) << "the shipped skin's rope connection effect";
    EXPECT_TRUE(puff->IsPlaying());
    EXPECT_GT(puff->ParticleCount(), 0);
    for (const Particle& p : puff->Particles()) EXPECT_LT(glm::length(puff->WorldPosition(p) - hit.point), 0.2f);
    Frames(60);
    EXPECT_FALSE(puff->IsAlive()) << "a short puff";
    EXPECT_TRUE(errors.Empty()) << errors.All();
}

// A remote configuration that arrives while the level plays deepens the next kill's slow motion
// and recolours the environment with its night scheme; until then the authored ones hold.
TEST_F(ShippedEffectsTest, AnABResponseSetsTheSlowmoFloorAndTheColourScheme) {
    const GameObject* environment = GameObject::Find("Meadow");
    ASSERT_NE(environment, nullptr);
    const auto* schemes = environment->GetComponent<ColorSchemesManager>();
    ASSERT_NE(schemes, nullptr);
    ASSERT_EQ(schemes->ChosenScheme(), schemes->Scheme());
    const MaterialOverride& floor = schemes->Scheme()->MaterialOverrides().front();
    EXPECT_EQ(floor.GetMaterial()->GetColor(), static_cast<const ColorOverride&>(*floor.GetOverrides()[0]).TypedValue());

    auto lowestTimeScaleAfterKilling = [&](const char* name) {
        GameObject* robot = GameObject::Find(name);
        EXPECT_NE(robot, nullptr) << name;
        if (!robot) return 1.0f;
        robot->GetComponentInChildren<DamagableCharacter>()->TakeDamage(Damage::Infinity());
        float lowest = 1.0f;
        for (int i = 0; i < 40; ++i) {
            Frames(1);
            lowest = std::min(lowest, Time::TimeScale());
        }
        EXPECT_FALSE(Slowmo::Running());
        return lowest;
    };
    EXPECT_NEAR(lowestTimeScaleAfterKilling("Robot 1"), 0.3f, 0.03f);

    std::ofstream(std::filesystem::path(Application::PersistentDataPath()) / "remote_config.json")
        << R"({"slowmo_time_scale": 0.1, "color_scheme": "Night"})";
    Frames(90);  // the file is looked at about once a second
    const ColorScheme* night = schemes->ChosenScheme();
    ASSERT_NE(night, schemes->Scheme());
    EXPECT_EQ(night->GetName(), "MeadowNight");
    const MaterialOverride& nightFloor = night->MaterialOverrides().front();
    ASSERT_EQ(nightFloor.GetMaterial(), floor.GetMaterial());
    EXPECT_EQ(floor.GetMaterial()->GetColor(), static_cast<const ColorOverride&>(*nightFloor.GetOverrides()[0]).TypedValue());
    EXPECT_NEAR(lowestTimeScaleAfterKilling("Robot 2"), 0.1f, 0.03f);
    EXPECT_TRUE(errors.Empty()) << errors.All();
}

}  // namespace
}  // namespace tether::test
