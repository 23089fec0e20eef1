// The shipped levels, booted headless as the game boots and stepped through in play order: each
// loads without a warning, holds two or three sections joined by jumps, and has a death wall
// under every arena.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/physics/Rigidbody.h"
#include "engine/math/Rotation.h"
#include "engine/render/Camera.h"
#include "game/characters/BoneComponent.h"
#include "game/characters/DamagableCharacter.h"
#include "game/player/Connection.h"
#include "game/roles/ILevelPlayer.h"
#include "game/player/PlayerWeaponController.h"
#include "game/player/Rope.h"
#include "engine/core/Scene.h"
#include "engine/physics/BoxCollider.h"
#include "engine/scene/Boot.h"
#include "game/level/ActivateLever.h"
#include "game/level/DamageDealer.h"
#include "game/level/DeathWall.h"
#include "game/level/Drone.h"
#include "game/level/Fan.h"
#include "game/level/LevelSection.h"
#include "game/level/Activatable.h"
#include "game/level/Saw.h"
#include "game/level/SectionTransition.h"
#include "game/level/SpikeWall.h"
#include "scenes/WorldGraphManager.h"
#include "tests/support/EngineTest.h"
#include "tests/support/LogCapture.h"

namespace tether::test {
namespace {

constexpr int kShippedLevels = 20;

class ShippedLevelsTest : public EngineTest {
protected:
    // Runs until no load is under way; the path of the level scene then loaded, or empty.
    std::string LoadedLevel() {
        for (int i = 0; i < 600 && !(WorldGraphManager::Level().Loaded() && !WorldGraphManager::IsLoading()); ++i) Frames(1);
        return WorldGraphManager::Level().Loaded() ? WorldGraphManager::Level().Scene->GetPath() : std::string();
    }
    template <typename T>
    static std::vector<T*> All(const Scene& scene) {
        std::vector<T*> found, each;
        for (GameObject* root : scene.GetRootGameObjects()) {
            each.clear();
            root->GetComponentsInChildren(each, true);
            found.insert(found.end(), each.begin(), each.end());
        }
        return found;
    }
};

// A death wall is under an arena when its trigger lies below the arena's floor and covers the
// arena's whole footprint, so that a robot falling off any edge meets it.
bool Covers(const DeathWall& wall, const BoxCollider& arena) {
    const Collider* trigger = wall.GetGameObject().GetComponent<Collider>();
    if (!trigger || !trigger->IsTrigger()) return false;
    const Bounds below = trigger->GetBounds();
    const Bounds above = arena.GetBounds();
    return below.Max().y < above.Min().y && below.Min().x <= above.Min().x && below.Max().x >= above.Max().x &&
           below.Min().z <= above.Min().z && below.Max().z >= above.Max().z;
}

TEST_F(ShippedLevelsTest, EveryLevelLoadsCleanWithJoinedSectionsOverDeathWalls) {
    const LogCapture problems(LogLevel::Warning);
    ASSERT_NE(Boot(), nullptr);
    std::set<std::string> hazards;
    std::vector<std::string> seen;
    for (int number = 1; number <= kShippedLevels; ++number) {
        const std::string expected = "scenes/Level" + std::string(number < 10 ? "0" : "") + std::to_string(number) + ".json";
        SCOPED_TRACE(expected);
        if (number > 1) WorldGraphManager::TryLoadNextLevel();
        ASSERT_EQ(LoadedLevel(), expected) << problems.All();
        seen.push_back(expected);
        Frames(2);  // the first physics steps: the sections find their actors
        const Scene& scene = *WorldGraphManager::Level().Scene;

        const std::vector<LevelSection*> sections = All<LevelSection>(scene);
        ASSERT_GE(sections.size(), 2u);
        ASSERT_LE(sections.size(), 3u);
        // From the start section, each transition leads to a section not yet visited, and the
        // last has none: one chain through every section.
        std::set<const LevelSection*> visited;
        const auto start = std::find_if(sections.begin(), sections.end(), [](LevelSection* s) { return s->StartSection(); });
        ASSERT_NE(start, sections.end());
        for (LevelSection* section = *start; section;) {
            EXPECT_TRUE(visited.insert(section).second) << "a transition leads back";
            EXPECT_FALSE(section->Enemies().empty()) << section->GetGameObject().GetName() << " has no robots";
            auto* transition = section->GetGameObject().GetComponent<SectionTransition>();
            ASSERT_NE(transition, nullptr);
            section = transition->Valid() ? transition->ConnectedSection() : nullptr;
            if (visited.size() > sections.size()) break;
        }
        EXPECT_EQ(visited.size(), sections.size()) << "every section is on the way from the start";

        const std::vector<DeathWall*> walls = All<DeathWall>(scene);
        for (const LevelSection* section : sections) {
            const auto* arena = section->GetGameObject().GetComponent<BoxCollider>();
            ASSERT_NE(arena, nullptr);
            EXPECT_TRUE(std::any_of(walls.begin(), walls.end(), [&](const DeathWall* w) { return Covers(*w, *arena); }))
                << "no death wall under " << section->GetGameObject().GetName();
        }

        if (!All<Saw>(scene).empty()) hazards.insert("saw");
        if (!All<SpikeWall>(scene).empty()) hazards.insert("spike wall");
        if (!All<Fan>(scene).empty()) hazards.insert("fan");
        if (!All<Drone>(scene).empty()) hazards.insert("drone");
        if (!All<ActivateLever>(scene).empty() && !All<MovingWall>(scene).empty()) hazards.insert("lever");
    }
    EXPECT_EQ(hazards, (std::set<std::string>{"drone", "fan", "lever", "saw", "spike wall"}));
    EXPECT_TRUE(problems.Empty()) << problems.All();
}

// A level loaded again and again leaves nothing in the scenes that stay (the boot scene, the
// environment, the UI): whatever the level's objects make at load goes with the level, or
// a long run grows by it on every load. The first load warms up what is kept for good.
TEST_F(ShippedLevelsTest, ReloadingALevelLeavesNothingInTheScenesThatStay) {
    ASSERT_NE(Boot(), nullptr);
    ASSERT_FALSE(LoadedLevel().empty());
    const auto staying = [] {
        std::map<std::string, std::size_t> roots;
        for (const Scene* scene : Engine::Current().LoadedScenes())
            if (scene != WorldGraphManager::Level().Scene.Get()) roots[scene->GetName()] = scene->GetRootGameObjects().size();
        return roots;
    };
    WorldGraphManager::TryReloadLevel();
    ASSERT_FALSE(LoadedLevel().empty());
    const std::map<std::string, std::size_t> warm = staying();
    const std::size_t objects = engine->ObjectCount();
    for (int load = 1; load <= 3; ++load) {
        SCOPED_TRACE("load " + std::to_string(load));
        WorldGraphManager::TryReloadLevel();
        ASSERT_FALSE(LoadedLevel().empty());
        EXPECT_EQ(staying(), warm);
        EXPECT_EQ(engine->ObjectCount(), objects);
    }
}

// The view of the start section at rest, on a phone held upright and in a wide desktop window:
// every hazard of the section is on the screen, however far beside the arena's middle it stands.
TEST_F(ShippedLevelsTest, TheViewAtRestShowsTheSectionsHazardsOnAnUprightPhoneAndAWideWindow) {
    const int width = Screen::Width(), height = Screen::Height();
    ASSERT_NE(Boot(), nullptr);
    int seen = 0;
    for (int number = 1; number <= kShippedLevels; ++number) {
        if (number > 1) WorldGraphManager::TryLoadNextLevel();
        ASSERT_FALSE(LoadedLevel().empty());
        const Scene& scene = *WorldGraphManager::Level().Scene;
        SCOPED_TRACE(scene.GetPath());
        const LevelSection* start = LevelSection::ActiveSection();
        ASSERT_NE(start, nullptr);
        Bounds arena = start->GetGameObject().GetComponent<BoxCollider>()->GetBounds();
        std::vector<Vector3> hazards;
        const auto add = [&](const auto& all) {
            for (const auto* h : all) {
                const Vector3 at = h->GetTransform().GetPosition();
                if (at.z >= arena.Min().z && at.z <= arena.Max().z) hazards.push_back(at);
            }
        };
        add(All<Saw>(scene));
        add(All<SpikeWall>(scene));
        add(All<Fan>(scene));
        add(All<Drone>(scene));
        add(All<ActivateLever>(scene));
        for (const auto& [w, h] : {std::pair{540, 960}, std::pair{1280, 720}}) {
            Screen::SetSize(w, h);
            Frames(60);  // the view settles on the rig
            const Camera& camera = *Camera::Main();
            for (const Vector3& at : hazards) {
                const Vector3 v = camera.WorldToViewportPoint(at);
                EXPECT_TRUE(v.z > 0.0f && v.x > 0.0f && v.x < 1.0f && v.y > 0.0f && v.y < 1.0f)
                    << "hazard at " << at.x << ", " << at.y << ", " << at.z << " is at (" << v.x << ", " << v.y << ") on "
                    << w << " x " << h;
                ++seen;
            }
        }
    }
    Screen::SetSize(width, height);
    EXPECT_GT(seen, 2 * 20);
}

// The shipped hazards that move do so before anyone touches them, in the first level that has
// each: a saw's blade turns on its hub about the axis its disc faces, at its authored speed, and
// its blades' damage stays where it was; a fan's rotor spins under its torque; a drone bobs.
TEST_F(ShippedLevelsTest, SawBladesTurnFanRotorsSpinAndDronesBob) {
    ASSERT_NE(Boot(), nullptr);
    bool sawSeen = false, fanSeen = false, droneSeen = false;
    for (int number = 1; number <= kShippedLevels && !(sawSeen && fanSeen && droneSeen); ++number) {
        if (number > 1) WorldGraphManager::TryLoadNextLevel();
        ASSERT_FALSE(LoadedLevel().empty());
        Frames(2);
        const Scene& scene = *WorldGraphManager::Level().Scene;
        SCOPED_TRACE(scene.GetPath());
        const std::vector<Saw*> saws = All<Saw>(scene);
        const std::vector<Fan*> fans = All<Fan>(scene);
        const std::vector<Drone*> drones = All<Drone>(scene);

        if (!sawSeen && !saws.empty()) {
            sawSeen = true;
            Saw& saw = *saws.front();
            Transform* hub = saw.RotationalModelsParent();
            ASSERT_NE(hub, nullptr);
            const float speed = *Saw::StaticType().FindField("rotationSpeed")->Get<float>(static_cast<void*>(&saw));
            ASSERT_GT(speed, 0.0f);
            const DamageDealer* blades = saw.GetGameObject().GetComponentInChildren<DamageDealer>();
            ASSERT_NE(blades, nullptr);
            const Vector3 bladesAt = blades->GetTransform().GetPosition();
            const Vector3 facing = hub->GetRotation() * kVector3Forward;
            for (int frame = 0; frame < 10; ++frame) {
                const Quaternion before = hub->GetLocalRotation();
                Frames(1);
                EXPECT_NEAR(Angle(before, hub->GetLocalRotation()), speed * Time::DeltaTime(), 0.05f) << "frame " << frame;
            }
            EXPECT_GT(glm::dot(hub->GetRotation() * kVector3Forward, facing), 0.9999f) << "the disc keeps facing its way";
            EXPECT_EQ(blades->GetTransform().GetPosition(), bladesAt);
        }
        if (!fanSeen && !fans.empty()) {
            fanSeen = true;
            Rigidbody* rotor = fans.front()->GetRigidbody();
            ASSERT_NE(rotor, nullptr);
            const Quaternion before = rotor->GetTransform().GetRotation();
            Frames(60);
            EXPECT_GT(glm::length(rotor->GetAngularVelocity()), 1.0f);
            EXPECT_GT(Angle(before, rotor->GetTransform().GetRotation()), 10.0f);
        }
        if (!droneSeen && !drones.empty()) {
            droneSeen = true;
            Transform* model = drones.front()->FloatingModel();
            ASSERT_NE(model, nullptr);
            float low = model->GetLocalPosition().y, high = low;
            for (int frame = 0; frame < 240; ++frame) {
                Frames(1);
                low = std::min(low, model->GetLocalPosition().y);
                high = std::max(high, model->GetLocalPosition().y);
            }
            EXPECT_GT(high - low, 0.2f) << "the drone's model bobs";
        }
    }
    EXPECT_TRUE(sawSeen && fanSeen && droneSeen);
}

}  // namespace
}  // namespace tether::test

namespace tether::test {
namespace {

// The levels that teach a hazard, played as a player plays them: with the first section in
// play, one shot at the first robot's spine and one at the hazard tie the two, and the robot
// dies (of the hazard, or torn apart by the rope's pull first).
class TeachingLevelsTest : public ShippedLevelsTest, public ::testing::WithParamInterface<std::pair<int, const char*>> {
protected:
    void EnterLevel(int number) {
        ASSERT_NE(Boot(), nullptr);
        for (int i = 1; i < number; ++i) {
            ASSERT_FALSE(LoadedLevel().empty());
            WorldGraphManager::TryLoadNextLevel();
        }
        ASSERT_FALSE(LoadedLevel().empty());
        Frames(2);
        ASSERT_NE(LevelSection::ActiveSection(), nullptr);
        LevelSection::ActiveSection()->ActivateActors();  // what the level's start event does
        weapon = GameObject::Find("Player")->GetComponent<PlayerWeaponController>();
        ASSERT_NE(weapon, nullptr);
    }
    // Turns the main camera to `target` and fires through the screen centre, as the player does.
    void ShootAt(const Vector3& target) {
        Transform& eye = Camera::Main()->GetTransform();
        eye.SetRotation(LookRotation(target - eye.GetPosition()));
        weapon->TryShoot(Vector2(0.0f));
        Frames(1);
    }
    PlayerWeaponController* weapon = nullptr;
};

TEST_P(TeachingLevelsTest, ARobotTiedToTheHazardDiesOfIt) {
    const auto [number, hazardName] = GetParam();
    const LogCapture errors(LogLevel::Error);
    EnterLevel(number);
    int deaths = 0;
    const ScopedSubscription died =
        DamagableCharacter::sDied().SubscribeScoped([&](DamagableCharacter&, const DamageResult&) { ++deaths; });

    GameObject* robot = GameObject::Find("Robot 1.1");
    ASSERT_NE(robot, nullptr);
    std::vector<BoneComponent*> bones;
    robot->GetComponentsInChildren(bones);
    const auto spine = std::find_if(bones.begin(), bones.end(), [](BoneComponent* b) { return b->GetGameObject().GetName() == "Spine"; });
    ASSERT_NE(spine, bones.end());
    GameObject* hazard = GameObject::Find(hazardName);
    ASSERT_NE(hazard, nullptr);
    const Collider* body = hazard->GetComponentInChildren<Collider>();
    ASSERT_NE(body, nullptr);
    // A post stands up from far below the floor: aim at its top.
    Vector3 target = body->GetBounds().Center();
    target.y = std::max(target.y, body->GetBounds().Max().y - 0.5f);

    ShootAt((*spine)->GetTransform().GetPosition());
    ShootAt(target);
    ASSERT_EQ(weapon->Ropes().size(), 1u) << "the two shots tie one rope";
    // One end holds the hazard, the other the spine: nothing stood in the way of either shot.
    const Rope& rope = *weapon->Ropes().front();
    const Connection* connection = rope.GetCurrentConnection();
    ASSERT_NE(connection, nullptr);
    Bounds reach = body->GetBounds();
    reach.Expand(1.0f);
    EXPECT_TRUE(reach.Contains(rope.AttachedAt(connection->pointA()))) << "the second shot missed the " << hazardName;
    EXPECT_LT(glm::distance(rope.AttachedAt(connection->pointB()), (*spine)->GetTransform().GetPosition()), 0.5f);
    for (int i = 0; i < 60 * 12 && deaths == 0; ++i) Frames(1);
    EXPECT_EQ(deaths, 1) << "the robot outlived 12 s tied to the " << hazardName;
    EXPECT_TRUE(errors.Empty()) << errors.All();
}

// Left alone, the robots of the first section walk to the player's stand point and kill it:
// no gap or wall stands between them.
class IdleLevelsTest : public TeachingLevelsTest {};

TEST_P(IdleLevelsTest, ThePlayerWhoDoesNothingIsKilled) {
    EnterLevel(GetParam().first);
    bool playerDied = false;
    const ScopedSubscription died = ILevelPlayer::sDied().SubscribeScoped([&] { playerDied = true; });
    for (int i = 0; i < 60 * 30 && !playerDied; ++i) Frames(1);
    EXPECT_TRUE(playerDied) << "alive after 30 s";
}

INSTANTIATE_TEST_SUITE_P(Levels, IdleLevelsTest,
                         ::testing::Values(std::pair{1, "first"}, std::pair{7, "trapdoor"}, std::pair{9, "heavy"},
                                           std::pair{12, "armed"}, std::pair{20, "last"}),
                         [](const auto& param) { return std::string(param.param.second); });

INSTANTIATE_TEST_SUITE_P(Hazards, TeachingLevelsTest,
                         ::testing::Values(std::pair{1, "Saw"}, std::pair{3, "SpikeWall"}, std::pair{4, "Post"},
                                           std::pair{5, "Fan"}, std::pair{6, "Drone"}, std::pair{7, "Lever"}),
                         [](const auto& param) { return std::string(param.param.second); });

}  // namespace
}  // namespace tether::test
