// The health bar over a robot: hidden until hurt, shown after each change, faded, gone at death.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "game/characters/CharacterHealthBar.h"
#include "mvvm/ProgressBarApplicator.h"
#include "tests/game/characters/RobotFixture.h"

namespace tether::test {
namespace {

class HealthBar : public RobotFixture {
protected:
    // A world-space bar with a fade group and a filled image, added to the robot at run time.
    CharacterHealthBar& AddBar(Character& robot) {
        barObject = &GameObject::Create("HealthBar");
        barObject->SetActive(false);
        barObject->GetTransform().SetParent(&robot.GetTransform(), false);
        barObject->AddComponent<Canvas>().SetRenderMode(RenderMode::WorldSpace);
        group = &barObject->AddComponent<CanvasGroup>();
        fill = &barObject->AddComponent<Image>();
        fill->SetType(ImageType::Filled);
        auto& progress = barObject->AddComponent<ProgressBarApplicator>();
        progress.SetMode(ProgressBarApplicator::Mode::ImageFill);
        progress.SetImage(fill);
        auto& bar = barObject->AddComponent<CharacterHealthBar>();
        bar.SetProgressBarApplicator(&progress);
        bar.SetCanvasGroup(group);
        barObject->SetActive(true);
        robot.RegisterModule(bar);
        return bar;
    }
    void Hit(Character& robot, float amount) { HealthOf(robot).TakeDamage(Damage{amount, true, Vector3(0.0f), nullptr}); }

    GameObject* barObject = nullptr;
    CanvasGroup* group = nullptr;
    Image* fill = nullptr;
};

TEST_F(HealthBar, HiddenUntilTheFirstChangeShownAfterItAndFadedOnceTheAliveTimeIsOver) {
    Character& robot = SpawnRobot();
    AddBar(robot);
    Seconds(1.0f);
    EXPECT_EQ(group->Alpha(), 0.0f);
    const Bounds& bounds = PhysicsRigOf(robot).GetBounds();
    const Vector3 top = bounds.Center() + Vector3(0.0f, bounds.Extents().y, 0.0f);
    EXPECT_LT(glm::length(barObject->GetTransform().GetPosition() - top), 1e-5f);
    EXPECT_GT(top.y, HealthOf(robot).GetDamagablePosition().y + 0.3f);  // the rig's top, above the hips

    Hit(robot, 25.0f);
    // Fading in at speed 3 and 1/60 s per frame: 5 % of the gap closes every frame.
    float previous = group->Alpha();
    for (int frame = 0; frame < 5; ++frame) {
        Frames(1);
        EXPECT_NEAR(1.0f - group->Alpha(), 0.95f * (1.0f - previous), 1e-5f) << "frame " << frame;
        previous = group->Alpha();
    }
    Seconds(1.9f);  // 2 s after the hit, just inside the alive time
    EXPECT_GT(group->Alpha(), 0.99f);
    const float afterFirstHit = HealthOf(robot).HealthNormalized();
    ASSERT_LT(afterFirstHit, 1.0f);
    EXPECT_FLOAT_EQ(fill->FillAmount(), afterFirstHit);  // the bar animated to the new health
    Seconds(2.0f);  // 2 s into the fade
    EXPECT_NEAR(group->Alpha(), 0.0f, 0.005f);

    // Each change shows it again.
    Hit(robot, 25.0f);
    Seconds(1.0f);
    EXPECT_GT(group->Alpha(), 0.9f);
    EXPECT_LT(HealthOf(robot).HealthNormalized(), afterFirstHit);
    EXPECT_FLOAT_EQ(fill->FillAmount(), HealthOf(robot).HealthNormalized());
}

TEST_F(HealthBar, DeathHidesTheBarWhateverItsAlpha) {
    Character& robot = SpawnRobot();
    AddBar(robot);
    Hit(robot, 10.0f);
    Seconds(0.2f);
    ASSERT_GT(group->Alpha(), 0.2f);
    ASSERT_LT(group->Alpha(), 0.8f);
    HealthOf(robot).TakeDamage(Damage::Infinity());
    EXPECT_FALSE(barObject->IsActiveSelf());
    Seconds(3.0f);
    EXPECT_FALSE(barObject->IsActiveSelf());
}

TEST_F(HealthBar, ABarDestroyedBeforeItsRobotLeavesNoListenerBehind) {
    Character& robot = SpawnRobot();
    const std::size_t healthListeners = HealthOf(robot).Health().ValueChanged().Count();
    const std::size_t deathListeners = HealthOf(robot).Died().Count();
    AddBar(robot);
    EXPECT_EQ(HealthOf(robot).Health().ValueChanged().Count(), healthListeners + 1);
    engine->Destroy(*barObject);
    Frames(1);
    EXPECT_EQ(HealthOf(robot).Health().ValueChanged().Count(), healthListeners);
    EXPECT_EQ(HealthOf(robot).Died().Count(), deathListeners);
    HealthOf(robot).TakeDamage(Damage::Infinity());
    EXPECT_TRUE(HealthOf(robot).Dead());
}

}  // namespace
}  // namespace tether::test
