#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <memory>

#include "app/Soak.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "tests/support/EngineTest.h"

namespace tether::app {
namespace {

using SoakTest = test::EngineTest;

// Every part of a transform is checked, on children of the active scene and on objects that
// survive scene loads alike.
TEST_F(SoakTest, FindsEveryNonFiniteTransform) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    GameObject& root = GameObject::Create("Root");
    GameObject& child = GameObject::Create("Child");
    child.GetTransform().SetParent(&root.GetTransform());
    GameObject& kept = GameObject::Create("Kept");
    engine->DontDestroyOnLoad(kept);
    EXPECT_EQ(Soak::CountNonFiniteTransforms(), 0);

    struct Case {
        const char* what;
        GameObject* object;
        void (*spoil)(Transform&, float);
        float value;
    } cases[] = {
        {"position", &child, [](Transform& t, float v) { t.SetLocalPosition(Vector3(0.0f, v, 0.0f)); }, nan},
        {"rotation", &child, [](Transform& t, float v) { t.SetLocalRotation(Quaternion(v, 0.0f, 0.0f, 0.0f)); }, nan},
        {"scale", &child, [](Transform& t, float v) { t.SetLocalScale(Vector3(1.0f, 1.0f, v)); }, inf},
        {"persistent position", &kept, [](Transform& t, float v) { t.SetLocalPosition(Vector3(v)); }, inf},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Transform& t = c.object->GetTransform();
        const Vector3 p = t.GetLocalPosition(), s = t.GetLocalScale();
        const Quaternion r = t.GetLocalRotation();
        c.spoil(t, c.value);
        std::string first;
        EXPECT_EQ(Soak::CountNonFiniteTransforms(&first), 1);
        EXPECT_EQ(first, c.object->GetName());
        t.SetLocalPosition(p);
        t.SetLocalRotation(r);
        t.SetLocalScale(s);
        EXPECT_EQ(Soak::CountNonFiniteTransforms(), 0);
    }
    // A parent gone wrong spoils its children's world positions too.
    root.GetTransform().SetLocalPosition(Vector3(nan));
    EXPECT_EQ(Soak::CountNonFiniteTransforms(), 2);
}

// The high-water mark holds the most this process was ever resident, after the memory is gone.
TEST_F(SoakTest, PeakResidentMemoryKeepsTheHighWaterMark) {
    const std::size_t resident = Soak::ResidentBytes();
    const std::size_t before = Soak::PeakResidentBytes();
    ASSERT_GT(resident, 0u);
    EXPECT_GE(before, resident);
    constexpr std::size_t kBlock = 64u << 20;  // above any peak the suite reaches before
    {
        const std::unique_ptr<char[]> block(new char[kBlock]);
        std::memset(block.get(), 1, kBlock);  // resident only once written
        EXPECT_GE(Soak::ResidentBytes(), kBlock);
    }
    EXPECT_GE(Soak::PeakResidentBytes(), kBlock);
    EXPECT_GE(Soak::PeakResidentBytes(), before);
}

// The summary and the verdict: a non-finite transform after a level fails the soak.
TEST_F(SoakTest, SummaryCountsOutcomesAndANonFiniteTransformFailsTheRun) {
    Soak soak(3, 2);
    soak.Begin();
    soak.LevelEnded(LevelReferee::Outcome::Won);
    soak.LevelEnded(LevelReferee::Outcome::Failed);
    EXPECT_TRUE(soak.Held());
    EXPECT_FALSE(soak.Done());
    GameObject::Create("Lost").GetTransform().SetLocalPosition(Vector3(std::numeric_limits<float>::quiet_NaN()));
    soak.LevelEnded(LevelReferee::Outcome::Playing);
    EXPECT_TRUE(soak.Done());
    EXPECT_FALSE(soak.Held());
    const std::string summary = soak.Summary();
    EXPECT_NE(summary.find("soak: 3 levels, 1 won, 1 failed, 1 out of time, 1 NaN, 0 pools not idle"), std::string::npos)
        << summary;
    EXPECT_NE(summary.find("growth after the first cycle "), std::string::npos) << summary;
    EXPECT_GT(Soak::ResidentBytes(), 0u);
}

}  // namespace
}  // namespace tether::app
