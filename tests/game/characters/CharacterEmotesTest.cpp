// The robot's face: angry, damaged for a while after a hit or a rope, dead for good.
#include <gtest/gtest.h>

#include "game/characters/CharacterEmotes.h"
#include "tests/game/characters/RopedRobotFixture.h"
#include "tests/support/LogCapture.h"

namespace tether::test {
namespace {

class Emotes : public RopedRobotFixture {
protected:
    // The shipped robot with an emotes module of three faces added at run time.
    CharacterEmotes& AddEmotes(Character& robot) {
        for (GameObject** face : {&angry, &damaged, &dead}) {
            *face = &GameObject::Create("Face");
            (*face)->GetTransform().SetParent(&robot.GetTransform(), false);
        }
        auto& emotes = robot.GetGameObject().AddComponent<CharacterEmotes>();
        emotes.SetEmotes(angry, damaged, dead);
        robot.RegisterModule(emotes);
        return emotes;
    }
    // Exactly `shown` of the three faces is active, and it is the current emote.
    void ExpectShown(const CharacterEmotes& emotes, const GameObject* shown, const char* what) {
        EXPECT_EQ(emotes.CurrentEmote(), shown) << what;
        for (const GameObject* face : {angry, damaged, dead})
            EXPECT_EQ(face->IsActiveSelf(), face == shown) << what;
    }

    // A rope to a post just above the bone: it holds without tearing anything off.
    void TieLoosely(Character& robot, HumanBone bone) {
        Tie(robot, bone, true, BoneTransform(robot, bone).GetPosition() + Vector3(0.0f, 0.5f, 0.0f));
    }

    GameObject* angry = nullptr;
    GameObject* damaged = nullptr;
    GameObject* dead = nullptr;
};

TEST_F(Emotes, AHitOrARopeShowsTheDamagedFaceForItsLifetimeThenAngryAgain) {
    Character& robot = SpawnRobot();
    CharacterEmotes& emotes = AddEmotes(robot);
    ExpectShown(emotes, angry, "at start");

    HealthOf(robot).TakeDamage(Damage{10.0f, false, Vector3(0.0f), nullptr});
    ExpectShown(emotes, damaged, "hit");
    Seconds(0.9f);
    ExpectShown(emotes, damaged, "within the lifetime");
    Seconds(0.2f);
    ExpectShown(emotes, angry, "after the lifetime");

    TieLoosely(robot, HumanBone::Chest);
    ExpectShown(emotes, damaged, "rope");
    Seconds(0.6f);
    // A second hit restarts the lifetime.
    HealthOf(robot).TakeDamage(Damage{10.0f, true, Vector3(0.0f), nullptr});
    Seconds(0.6f);
    ExpectShown(emotes, damaged, "second hit restarted the lifetime");
    Seconds(0.5f);
    ExpectShown(emotes, angry, "after the second lifetime");
}

TEST_F(Emotes, DeathShowsTheDeadFaceForGoodEvenWhenRopedAfter) {
    Character& robot = SpawnRobot();
    CharacterEmotes& emotes = AddEmotes(robot);
    HealthOf(robot).TakeDamage(Damage{10.0f, false, Vector3(0.0f), nullptr});
    Seconds(0.5f);
    HealthOf(robot).TakeDamage(Damage::Infinity());
    ExpectShown(emotes, dead, "at death");
    Seconds(1.0f);
    ExpectShown(emotes, dead, "the damaged timer was stopped");
    // Dead robots are still roped around: the face does not come back to life.
    TieLoosely(robot, HumanBone::Hips);
    Seconds(1.5f);
    ExpectShown(emotes, dead, "roped after death");
}

TEST_F(Emotes, MissingFacesAreNamedInTheLogAndTheRestStillShows) {
    Character& robot = SpawnRobot();
    GameObject& angryFace = GameObject::Create("Angry");
    auto& emotes = robot.GetGameObject().AddComponent<CharacterEmotes>();
    emotes.SetEmotes(&angryFace, nullptr, nullptr);
    const LogCapture errors(LogLevel::Error);
    robot.RegisterModule(emotes);
    ASSERT_EQ(errors.Lines().size(), 1u) << errors.All();
    EXPECT_TRUE(errors.Has("has no emote object for: damaged, dead")) << errors.All();
    HealthOf(robot).TakeDamage(Damage{10.0f, false, Vector3(0.0f), nullptr});
    EXPECT_FALSE(angryFace.IsActiveSelf());
    Seconds(1.1f);
    EXPECT_TRUE(angryFace.IsActiveSelf());
    HealthOf(robot).TakeDamage(Damage::Infinity());
    EXPECT_FALSE(angryFace.IsActiveSelf());
}

}  // namespace
}  // namespace tether::test
