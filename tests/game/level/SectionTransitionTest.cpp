#include "game/level/SectionTransition.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/assets/Instantiate.h"
#include "engine/assets/Template.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Rotation.h"
#include "engine/paths/PathComponent.h"
#include "engine/reflect/Serializer.h"
#include "engine/render/Camera.h"
#include "engine/scene/Boot.h"
#include "engine/physics/Rigidbody.h"
#include "game/level/DeathWall.h"
#include "game/level/LevelSection.h"
#include "game/level/PathTransition.h"
#include "game/level/SectionsManager.h"
#include "game/level/TwoPointTransition.h"
#include "game/player/GunHand.h"
#include "game/player/Player.h"
#include "game/player/PlayerWeaponController.h"
#include "scenes/WorldGraphManager.h"
#include "tests/game/level/SectionsFixture.h"
#include "tests/scenes/LevelContent.h"
#include "tests/support/LogCapture.h"

namespace tether::test {
namespace {

using T = TransitionEventType;

const char* Name(T type) { return EnumToName(type); }

// A player that writes down the path's events as they arrive, with the frame they arrive in.
class TravelRecorder : public Component, public ILevelPlayer {
    TETHER_TYPE_INLINE(TravelRecorder, Component)

public:
    Transform& PlayerTransform() override { return GetTransform(); }
    void OnTransitionStarted(TransitionPath& path) override {
        if (refuse) throw std::logic_error("refused");
        events.clear();
        pathLength = path.Path().Length();
        _subscription = path.EventInvoked().SubscribeScoped([this](const TimeEventDefinition& e) {
            events += std::string(Name(e.Type)) + "@" + std::to_string(frame) + ";";
        });
    }
    std::string events;
    float pathLength = 0.0f;
    int frame = 0;
    bool refuse = false;

private:
    ScopedSubscription _subscription;
};

// A host for travel routines, as the sections manager hosts them.
class RoutineHost : public Component {
    TETHER_TYPE_INLINE(RoutineHost, Component)
};

TEST(TransitionPathTest, EventsAreFoundByTypeAndFireOnceLastFirst) {
    TransitionPath path(VertexPath(), {{0.0f, T::JumpStarted}, {0.6f, T::JumpEnding}, {0.6f, T::JumpEnded},
                                       {0.9f, T::JumpEnding}});
    TimeEventDefinition found;
    EXPECT_FALSE(path.TryGetEvent(T::Undefined, found));
    ASSERT_TRUE(path.TryGetEvent(T::JumpEnding, found));
    EXPECT_FLOAT_EQ(found.TimeAtPath, 0.6f);  // the first of its type

    std::string fired;
    const auto subscription =
        path.EventInvoked().SubscribeScoped([&](const TimeEventDefinition& e) { fired += std::string(Name(e.Type)) + ";"; });
    const struct {
        float time;
        const char* fired;
    } steps[] = {
        {-0.1f, ""},
        {0.0f, "JumpStarted;"},
        {0.7f, "JumpEnded;JumpEnding;"},  // passed in one frame: last in the list first
        {0.7f, ""},                       // each fires once
        {1.0f, "JumpEnding;"},
    };
    for (const auto& step : steps) {
        fired.clear();
        path.UpdateEvents(step.time);
        EXPECT_EQ(fired, step.fired) << "at " << step.time;
    }
    EXPECT_TRUE(path.PathEvents().empty());
    EXPECT_FALSE(path.TryGetEvent(T::JumpStarted, found));
}

class SectionTransitionTest : public SectionsFixture {
protected:
    Transform& Point(const std::string& name, const Vector3& at, float yawDegrees = 0.0f) {
        Transform& t = GameObject::Create(name).GetTransform();
        t.SetPositionAndRotation(at, AngleAxis(yawDegrees, kVector3Up));
        return t;
    }

    // A section transition from `start` to `end` on its own object, with the implementation's
    // authored fields set as the loader sets them.
    SectionTransition& Jump(const Vector3& start, const Vector3& end, float endYaw = 0.0f) {
        auto& transition = GameObject::Create("Transition").AddComponent<SectionTransition>();
        auto* jump = dynamic_cast<TwoPointTransition*>(transition.Implementation());
        EXPECT_NE(jump, nullptr);
        FieldOf<Ref<Transform>>(*jump, "startPoint") = &Point("start", start);
        endPoint = &Point("end", end, endYaw);
        FieldOf<Ref<Transform>>(*jump, "endPoint") = endPoint;
        return transition;
    }

    TravelRecorder& Traveller(const Vector3& at) {
        auto& player = GameObject::Create("Player").AddComponent<TravelRecorder>();
        player.GetTransform().SetPosition(at);
        ILevelPlayer::SetInstance(&player);
        return player;
    }

    // Runs the travel to its end (at most `limit` frames); answers the frames it ran.
    int Travel(SectionTransition& transition, TravelRecorder& player, int limit = 2000,
               const std::function<void(int)>& eachFrame = {}) {
        RoutineHandle travel = host.StartRoutine(transition.Transition(&player));
        const Ref<TravelRecorder> recorder(&player);  // the player may go on the way
        int frames = 0;
        while (travel.IsRunning() && frames < limit) {
            ++frames;
            if (recorder) recorder->frame = frames;
            Frames(1);
            if (eachFrame) eachFrame(frames);
        }
        EXPECT_FALSE(travel.IsRunning());
        return frames;
    }

    Transform* endPoint = nullptr;
    RoutineHost& host = GameObject::Create("Host").AddComponent<RoutineHost>();
};

TEST_F(SectionTransitionTest, TheParabolaRisesByItsHeightFactorAndFillsTheJumpsPath) {
    SectionTransition& transition = Jump(Vector3(0.0f), Vector3(8.0f, 0.0f, 0.0f));
    const auto& jump = *dynamic_cast<const TwoPointTransition*>(transition.Implementation());
    ASSERT_TRUE(transition.Valid());
    // Quadratic Bezier with its control point 8 * 0.5 above the midpoint: half of it at t = 0.5.
    EXPECT_LT(glm::distance(jump.GetPositionBetweenTwoPoints(0.5f), Vector3(4.0f, 2.0f, 0.0f)), 1e-5f);
    EXPECT_LT(glm::distance(jump.GetPositionBetweenTwoPoints(1.0f), Vector3(8.0f, 0.0f, 0.0f)), 1e-5f);
    const Bounds bounds = transition.GetBounds();
    EXPECT_LT(glm::distance(bounds.Min(), Vector3(0.0f)), 1e-5f);
    EXPECT_LT(glm::distance(bounds.Max(), Vector3(8.0f, 2.0f, 0.0f)), 1e-5f);

    Transform& target = Point("target", Vector3(-2.0f, 0.0f, 0.0f));
    std::vector<Vector3> points;
    std::vector<PositionEventDefinition> events;
    jump.FillPathData(transition, target, points, events);
    ASSERT_EQ(points.size(), 16u + 3u);
    EXPECT_EQ(points[0], target.GetPosition());
    EXPECT_EQ(points[1], points[2]);  // the take-off point, then the parabola from it
    EXPECT_LT(glm::distance(points.back(), Vector3(8.0f, 0.0f, 0.0f)), 1e-4f);
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].Type, T::JumpStarted);
    EXPECT_EQ(events[0].WorldPosition, Vector3(0.0f));
    EXPECT_EQ(events[1].Type, T::JumpEnding);
    EXPECT_EQ(events[1].WorldPosition, jump.GetPositionBetweenTwoPoints(0.8f));
    EXPECT_EQ(events[2].Type, T::JumpEnded);

    // The travel path keeps the events in order, at the path times nearest to them.
    const auto path = transition.CreatePathFromTransition(target);
    ASSERT_EQ(path->PathEvents().size(), 3u);
    EXPECT_LT(path->PathEvents()[0].TimeAtPath, path->PathEvents()[1].TimeAtPath);
    EXPECT_NEAR(path->PathEvents()[2].TimeAtPath, 1.0f, 1e-4f);
    EXPECT_LT(glm::distance(path->Path().GetPointAtTime(path->PathEvents()[1].TimeAtPath), events[1].WorldPosition), 0.05f);
}

TEST_F(SectionTransitionTest, WithoutBothPointsOrAnImplementationNothingIsValid) {
    auto& transition = GameObject::Create("Transition").AddComponent<SectionTransition>();
    transition.GetTransform().SetPosition(Vector3(3.0f, 1.0f, 0.0f));
    const auto& jump = *dynamic_cast<const TwoPointTransition*>(transition.Implementation());
    EXPECT_FALSE(transition.Valid());
    EXPECT_EQ(jump.GetPositionBetweenTwoPoints(0.5f), Vector3(0.0f));
    EXPECT_EQ(transition.GetBounds().Size(), Vector3(0.0f));

    transition.SetImplementation(std::make_unique<PathTransition>());
    EXPECT_FALSE(transition.Valid());

    transition.SetImplementation(nullptr);
    EXPECT_FALSE(transition.Valid());
    EXPECT_EQ(transition.GetBounds().Center(), Vector3(3.0f, 1.0f, 0.0f));
    EXPECT_EQ(transition.GetBounds().Size(), Vector3(0.0f));
}

TEST_F(SectionTransitionTest, TheImplementationIsAuthoredAsAnyDerivedKind) {
    struct Case {
        const char* json;
        const TypeInfo* kind;  // null: none
        float speed;
    };
    const Case cases[] = {
        {R"({"transition": {"type": "TwoPointTransition", "speed": 3, "pathSegments": 4}})", &TwoPointTransition::StaticType(), 3.0f},
        {R"({"transition": {"type": "PathTransition"}})", &PathTransition::StaticType(), 2.0f},
        {R"({"transition": null})", nullptr, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        GameObject& object = GameObject::Create("Authored");
        object.SetActive(false);
        auto& transition = object.AddComponent<SectionTransition>();
        SerializeContext ctx("inline.json");
        ReadObjectFields(transition, nlohmann::json::parse(c.json), ctx);
        EXPECT_FALSE(ctx.HasErrors()) << (ctx.HasErrors() ? ctx.Errors().front() : "");
        const TransitionImplBase* made = transition.Implementation();
        ASSERT_EQ(made ? &made->GetType() : nullptr, c.kind);
        if (made) {
            EXPECT_FLOAT_EQ(made->Speed(), c.speed);
        }
    }
    // An abstract or unrelated kind is refused.
    for (const char* json : {R"({"transition": {"type": "TransitionImplBase"}})", R"({"transition": {"type": "LevelSection"}})"}) {
        auto& transition = GameObject::Create("Refused").AddComponent<SectionTransition>();
        SerializeContext ctx("inline.json");
        ReadObjectFields(transition, nlohmann::json::parse(json), ctx);
        EXPECT_TRUE(ctx.HasErrors()) << json;
    }
    const TypeInfo* nested = TypeRegistry::Find("SectionTransition.TimeEventDefinition");
    ASSERT_NE(nested, nullptr);
    EXPECT_NE(nested->FindField("TimeAtPath"), nullptr);
}

TEST_F(SectionTransitionTest, WithTheDefaultsTheTravelTakesHalfItsLengthInSecondsAndHalfASecondToTurn) {
    TravelRecorder& player = Traveller(Vector3(-1.0f, 0.0f, 0.0f));
    SectionTransition& transition = Jump(Vector3(0.0f), Vector3(10.0f, 0.0f, 0.0f), 90.0f);
    const int frames = Travel(transition, player);

    const float dt = 1.0f / 60.0f;
    const float expected = player.pathLength / 2.0f + 0.5f;
    EXPECT_GT(player.pathLength, 10.0f);
    EXPECT_NEAR(static_cast<float>(frames) * dt, expected, 2.5f * dt);
    EXPECT_LT(glm::distance(player.GetTransform().GetPosition(), Vector3(10.0f, 0.0f, 0.0f)), 1e-3f);
    // The last frame of the turn stops short of the end point's facing, by at most one frame's share.
    const float off = glm::degrees(glm::angle(player.GetTransform().GetRotation() * glm::inverse(AngleAxis(90.0f, kVector3Up))));
    EXPECT_LT(off, 90.0f * 2.0f * dt + 0.1f);
    // Every event fired once, in path order, while moving.
    EXPECT_NE(player.events.find("JumpStarted@"), std::string::npos) << player.events;
    EXPECT_LT(player.events.find("JumpStarted"), player.events.find("JumpEnding")) << player.events;
    EXPECT_LT(player.events.find("JumpEnding"), player.events.find("JumpEnded")) << player.events;
}

TEST_F(SectionTransitionTest, ThePlayerFacesAlongThePathHorizontallyWhateverTheSlope) {
    TravelRecorder& player = Traveller(Vector3(0.0f));
    // A steep jump: the parabola climbs and falls sharply.
    SectionTransition& transition = Jump(Vector3(0.0f), Vector3(6.0f, 3.0f, 6.0f));
    auto* jump = dynamic_cast<TwoPointTransition*>(transition.Implementation());
    FieldOf<float>(*jump, "parabolaHeightMult") = 2.0f;
    const Vector3 heading = glm::normalize(Vector3(1.0f, 0.0f, 1.0f));
    int checked = 0;
    Travel(transition, player, 2000, [&](int) {
        const Transform& t = player.GetTransform();
        if (glm::distance(t.GetPosition(), Vector3(6.0f, 3.0f, 6.0f)) < 1e-3f) return;  // turning at the end
        EXPECT_LT(glm::distance(t.Up(), kVector3Up), 1e-4f);
        if (t.GetPosition().y > 0.5f) {
            EXPECT_GT(glm::dot(t.Forward(), heading), 0.999f);
            ++checked;
        }
    });
    EXPECT_GT(checked, 10);
}

TEST_F(SectionTransitionTest, APathWithoutLengthPlacesAtItsStartThenItsEndThenTurns) {
    // Player, take-off and landing in one place: every event sits at time 0.
    TravelRecorder& player = Traveller(Vector3(2.0f, 0.0f, 0.0f));
    SectionTransition& transition = Jump(Vector3(2.0f, 0.0f, 0.0f), Vector3(2.0f, 0.0f, 0.0f), 180.0f);
    const int frames = Travel(transition, player);
    EXPECT_EQ(player.pathLength, 0.0f);
    // One placement at time 0 (all events, last first, as the routine starts), then the turn.
    EXPECT_EQ(player.events, "JumpEnded@0;JumpEnding@0;JumpStarted@0;");
    EXPECT_NEAR(frames, 1 + 30, 1);
    EXPECT_FALSE(std::isnan(player.GetTransform().GetPosition().x));
    EXPECT_GT(glm::dot(player.GetTransform().Forward(), -kVector3Forward), 0.99f);
}

TEST_F(SectionTransitionTest, ATravelEndsWhenWhatItCarriesOrComesFromIsDestroyed) {
    for (const char* destroyed : {"transition", "player", "end point"}) {
        SCOPED_TRACE(destroyed);
        TravelRecorder& player = Traveller(Vector3(0.0f));
        SectionTransition& transition = Jump(Vector3(0.0f), Vector3(20.0f, 0.0f, 0.0f));
        const std::string which = destroyed;
        GameObject* victim = which == "transition" ? &transition.GetGameObject()
                             : which == "player"   ? &player.GetGameObject()
                                                   : &endPoint->GetGameObject();
        const int frames = Travel(transition, player, 2000, [&](int frame) {
            if (frame == 30) Destroy(victim);
        });
        if (which == "end point") {
            // The path stands; only the final turn needs the end point.
            EXPECT_LT(glm::distance(player.GetTransform().GetPosition(), Vector3(20.0f, 0.0f, 0.0f)), 1e-3f);
            EXPECT_LE(frames, static_cast<int>(player.pathLength / 2.0f * 60.0f) + 2);
        } else {
            EXPECT_LE(frames, 32);  // destroyed at the end of frame 31
        }
        if (which == "transition") {
            EXPECT_LT(player.GetTransform().GetPosition().x, 20.0f);
        }
        if (which != "player") Destroy(&player.GetGameObject());
        if (which != "transition") Destroy(&transition.GetGameObject());
        Frames(1);
        ILevelPlayer::SetInstance(nullptr);
    }
}

TEST_F(SectionTransitionTest, APathTransitionWalksTheAuthoredPathAndARefusedPathEndsTheTravel) {
    GameObject& authored = GameObject::Create("Authored path");
    authored.GetTransform().SetPosition(Vector3(0.0f, 0.0f, 5.0f));
    auto& path = authored.AddComponent<PathComponent>();
    path.SetLocalPoints({Vector3(0.0f), Vector3(4.0f, 0.0f, 4.0f), Vector3(8.0f, 0.0f, 0.0f)});
    auto& transition = GameObject::Create("Transition").AddComponent<SectionTransition>();
    auto walk = std::make_unique<PathTransition>();
    FieldOf<Ref<PathComponent>>(*walk, "path") = &path;
    FieldOf<Ref<Transform>>(*walk, "endPoint") = &Point("end", Vector3(8.0f, 0.0f, 5.0f));
    transition.SetImplementation(std::move(walk));
    ASSERT_TRUE(transition.Valid());
    EXPECT_LT(glm::distance(transition.GetBounds().Max(), Vector3(8.0f, 0.0f, 9.0f)), 0.05f);

    TravelRecorder& player = Traveller(Vector3(0.0f));
    Travel(transition, player);
    EXPECT_LT(glm::distance(player.GetTransform().GetPosition(), Vector3(8.0f, 0.0f, 5.0f)), 1e-3f);
    EXPECT_EQ(player.events, "");  // a walk has no events
    EXPECT_GT(player.pathLength, 5.0f + 2.0f * std::sqrt(32.0f) - 0.1f);

    // A player that refuses the path ends the travel where it stands, with the error logged.
    const LogCapture exceptions{LogLevel::Exception};
    player.refuse = true;
    player.GetTransform().SetPosition(Vector3(0.0f));
    EXPECT_EQ(Travel(transition, player), 0);
    EXPECT_EQ(player.GetTransform().GetPosition(), Vector3(0.0f));
    EXPECT_TRUE(exceptions.Has("refused")) << exceptions.All();
}

TEST_F(SectionTransitionTest, ASectionWhoseTransitionHasNoImplementationCompletesTheLevelOnItsClear) {
    LogCapture exceptions{LogLevel::Exception};
    FakePlayer& player = MakePlayer();
    LevelSection& last = MakeSection("Last", Vector3(0.0f), true, 1);
    auto& transition = last.GetGameObject().AddComponent<SectionTransition>();
    transition.SetImplementation(nullptr);
    ASSERT_EQ(last.Transition(), &transition);

    GameObject& object = GameObject::Create("Sections");
    object.SetActive(false);
    auto& manager = object.AddComponent<SectionsManager>();
    FieldOf<float>(manager, "playerMoveDelay") = 0.5f;
    object.SetActive(true);
    Frames(1);
    Kill(*enemiesOf["Last"][0]);
    Frames(40);
    EXPECT_TRUE(manager.LevelCompleted());
    EXPECT_EQ(player.transitionsStarted, 0);
}

}  // namespace
}  // namespace tether::test

namespace tether::test {
namespace {

// Two sections joined by a jump, the shipped player, the sections manager.
class TransitionLevelTest : public SectionTransitionTest {
protected:
    void SetUp() override {
        SectionTransitionTest::SetUp();
        // The shipped content in a private folder, with two small levels booted on it, so that a
        // win goes through the level-progression manager.
        std::filesystem::copy(Application::ContentPath(), content.Root(),
                              std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
        WriteLevels(content, 2, false);
        ASSERT_NE(Boot(), nullptr);
        for (int i = 0; i < 300 && !(WorldGraphManager::Level().Loaded() && !WorldGraphManager::IsLoading()); ++i) Frames(1);
        ASSERT_TRUE(WorldGraphManager::Level().Loaded());
        baselineRoutines = engine->Routines().Count();
        GameObject& eye = GameObject::Create("camera");
        eye.SetTag("MainCamera");
        eye.AddComponent<Camera>();

        auto* source = AssetDatabase::Main().Load<Template>("templates/Player.json");
        ASSERT_NE(source, nullptr);
        playerObject = Instantiate(*source);
        ASSERT_NE(playerObject, nullptr);
        Frames(1);
        player = Player::Instance();
        ASSERT_NE(player, nullptr);
        weapon = player->WeaponController();
        ASSERT_NE(weapon, nullptr);
        // The jump pose is read from the arm's animator.
        auto* controller = AssetDatabase::Main().Load<AnimatorController>("animation/player/PlayerArm.controller.json");
        ASSERT_NE(controller, nullptr);
        GunHand* hand = weapon->Hand();
        ASSERT_NE(hand, nullptr);
        arm = &hand->GetGameObject().AddComponent<Animator>();
        arm->SetController(controller);
        hand->SetParts(arm, &hand->GetTransform(), hand->AimingAxis());

        robotTemplate = AssetDatabase::Main().Load<Template>("templates/Robot.json");
        ASSERT_NE(robotTemplate, nullptr);
        first = &RobotSection("First", Vector3(0.0f), true);
        second = &RobotSection("Second", Vector3(0.0f, 2.0f, 24.0f), false);
        // Below everything: a robot whose floor goes falls to its death.
        GameObject& wall = GameObject::Create("Death wall");
        wall.GetTransform().SetPosition(Vector3(0.0f, -12.0f, 0.0f));
        wall.AddComponent<Rigidbody>();
        wall.AddComponent<BoxCollider>().SetSize(Vector3(200.0f, 1.0f, 200.0f));
        wall.AddComponent<DeathWall>();
        auto& transition = first->GetGameObject().AddComponent<SectionTransition>();
        auto* jump = dynamic_cast<TwoPointTransition*>(transition.Implementation());
        FieldOf<Ref<Transform>>(*jump, "startPoint") = first->PlayerStandPoint();
        FieldOf<Ref<Transform>>(*jump, "endPoint") = second->PlayerStandPoint();
        FieldOf<Ref<LevelSection>>(transition, "connectedSection") = second;

        GameObject& object = GameObject::Create("Sections");
        object.SetActive(false);
        manager = &object.AddComponent<SectionsManager>();
        FieldOf<float>(*manager, "playerMoveDelay") = 0.5f;
        object.SetActive(true);
        Frames(1);
    }
    // A section with one shipped robot standing on a floor of its own, in front of the stand
    // point; made in one construction scope, as a scene load makes it.
    LevelSection& RobotSection(const std::string& name, const Vector3& position, bool start) {
        GameObject& floor = GameObject::Create(name + " floor");
        floor.GetTransform().SetPosition(position + Vector3(0.0f, -0.5f, 3.0f));
        floor.AddComponent<BoxCollider>().SetSize(Vector3(4.0f, 1.0f, 4.0f));
        floors[name] = &floor;

        engine->BeginConstruction();
        GameObject& object = GameObject::Create(name);
        object.GetTransform().SetPosition(position);
        GameObject& stand = GameObject::Create(name + " stand");
        stand.GetTransform().SetParent(&object.GetTransform());
        stand.GetTransform().SetLocalPosition(Vector3(0.0f, 0.0f, -1.0f));
        GameObject* robot = Instantiate(*robotTemplate, &object.GetTransform());
        EXPECT_NE(robot, nullptr);
        if (robot) robot->GetTransform().SetLocalPosition(Vector3(0.0f, 0.0f, 3.0f));
        object.AddComponent<BoxCollider>().SetSize(Vector3(12.0f));
        auto& section = object.AddComponent<LevelSection>();
        FieldOf<bool>(section, "startSection") = start;
        FieldOf<Ref<Transform>>(section, "playerStandPoint") = &stand.GetTransform();
        engine->EndConstruction();
        return section;
    }
    // Takes the floor from under the section's robot and waits until the manager counts its
    // death (the section clears).
    void DropRobot(LevelSection& section) {
        Destroy(floors[section.GetGameObject().GetName()]);
        for (int i = 0; i < 600 && section.Active(); ++i) Frames(1);
        EXPECT_FALSE(section.Active()) << section.GetGameObject().GetName() << " never cleared";
    }

    Vector3 PlayerPosition() const { return playerObject->GetTransform().GetPosition(); }

    ContentFolder content;
    const Template* robotTemplate = nullptr;
    std::map<std::string, GameObject*> floors;
    std::size_t baselineRoutines = 0;
    GameObject* playerObject = nullptr;
    Player* player = nullptr;
    PlayerWeaponController* weapon = nullptr;
    Animator* arm = nullptr;
    LevelSection* first = nullptr;
    LevelSection* second = nullptr;
    SectionsManager* manager = nullptr;
};

TEST_F(TransitionLevelTest, ClearingTheFirstSectionJumpsThePlayerToTheSecondAndTheSecondWins) {
    const LogCapture errors(LogLevel::Error);
    WorldGraphManager& graph = *WorldGraphManager::CurrentManager();
    ASSERT_EQ(graph.Data().NextLevelGUID.Value(), LevelGuid(1));
    int completions = 0;
    const ScopedSubscription completed = WorldGraphManager::AfterLevelCompletion.SubscribeScoped(
        [&](WorldGraphManager&, SceneHandle*, Scene*) { ++completions; });
    ASSERT_TRUE(first->Active());
    EXPECT_LT(glm::distance(PlayerPosition(), first->PlayerStandPoint()->GetPosition()), 1e-4f);
    ASSERT_EQ(first->Enemies().size(), 1u);
    Frames(60);  // the robots stand
    ASSERT_TRUE(first->Active());
    // A rope tied between two walls, which the jump cuts.
    weapon->SetCanShoot(true);
    FieldOf<bool>(*weapon, "shootAtScreenCenter") = true;
    for (const Vector3& at : {Vector3(-3.0f, 1.0f, 6.0f), Vector3(3.0f, 1.0f, 6.0f)}) {
        GameObject& wall = GameObject::Create("wall");
        wall.GetTransform().SetPosition(at);
        wall.AddComponent<BoxCollider>();
        Frames(1);
        Transform& eye = Camera::Main()->GetTransform();
        eye.SetRotation(LookRotation(at - eye.GetPosition()));
        weapon->TryShoot(Vector2(0.0f));
        Frames(1);
    }
    ASSERT_EQ(weapon->Ropes().size(), 1u);
    DropRobot(*first);

    float highest = PlayerPosition().y;
    bool jumped = false;
    int frames = 0;
    for (; frames < 1200 && !second->Active(); ++frames) {
        Frames(1);
        highest = std::max(highest, PlayerPosition().y);
        if (arm->GetBool("IsJumping")) {
            jumped = true;
            EXPECT_TRUE(weapon->Ropes().empty());
            EXPECT_EQ(LevelSection::ActiveSection(), nullptr);
        }
    }
    ASSERT_TRUE(second->Active()) << "after " << frames << " frames";
    EXPECT_TRUE(jumped);
    EXPECT_FALSE(arm->GetBool("IsJumping"));
    // Up along the parabola (24 units apart, raised by half of that at its middle) and down.
    // Stand points at heights 0 and 2, 24 apart: the top is a quarter of that above their middle.
    EXPECT_GT(highest, 1.0f + 24.0f * 0.25f - 0.5f);
    EXPECT_LT(glm::distance(PlayerPosition(), second->PlayerStandPoint()->GetPosition()), 1e-3f);

    DropRobot(*second);
    Frames(40);
    EXPECT_TRUE(manager->LevelCompleted());
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(graph.Data().NextLevelGUID.Value(), LevelGuid(2));
    EXPECT_TRUE(errors.Empty()) << errors.All();
}

TEST_F(TransitionLevelTest, ALevelUnloadedInTheMiddleOfTheJumpLeavesNoRoutineAndNoError) {
    const LogCapture errors(LogLevel::Error);
    DropRobot(*first);
    for (int i = 0; i < 600 && !arm->GetBool("IsJumping"); ++i) Frames(1);
    ASSERT_TRUE(arm->GetBool("IsJumping"));
    Frames(10);
    ASSERT_GT(engine->Routines().Count(), baselineRoutines);

    for (GameObject* o : {playerObject, &first->GetGameObject(), &second->GetGameObject(), &manager->GetGameObject(),
                          floors["Second"]})
        Destroy(o);
    Frames(2);
    EXPECT_EQ(engine->Routines().Count(), baselineRoutines);
    EXPECT_EQ(Player::Instance(), nullptr);
    EXPECT_TRUE(errors.Empty()) << errors.All();
}

}  // namespace
}  // namespace tether::test
