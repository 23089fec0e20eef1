// The authored path component: its fields load as scene files write them, and its paths follow
// the object and every change.
#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/paths/PathComponent.h"
#include "engine/reflect/Serializer.h"
#include "tests/support/EngineTest.h"
#include "tests/support/LogCapture.h"

namespace tether::test {
namespace {

using PathComponentTest = EngineTest;

TEST_F(PathComponentTest, AuthoredFieldsMakeThePathOfTheObject) {
    GameObject& g = GameObject::Create("walkway");
    g.GetTransform().SetPosition({0, 1, 0});
    PathComponent& component = g.AddComponent<PathComponent>();
    SerializeContext ctx("walkway.json");
    ReadObjectFields(component, nlohmann::json::parse(R"({"points": [[0, 0, 0], [4, 0, 0], [4, 0, 3]],
        "closed": true, "controls": "Straight", "maxAngleError": 0.1, "minVertexSpacing": 0.5})"), ctx);
    EXPECT_FALSE(ctx.HasErrors()) << (ctx.HasErrors() ? ctx.Errors().front() : "");
    EXPECT_TRUE(component.IsClosed());
    EXPECT_EQ(component.GetControls(), BezierPath::Controls::Straight);

    const VertexPath& path = component.GetPath();
    EXPECT_EQ(path.Space(), &g.GetTransform());
    EXPECT_FLOAT_EQ(path.Length(), 12.0f);  // 4 + 3 + the closing 5
    EXPECT_EQ(path.GetPointAtTime(0.5f), Vector3(4, 1, 2));
    EXPECT_EQ(component.GetBezierPath().SegmentCount(), 3u);

    // A change is taken in at the next use.
    component.SetClosed(false);
    EXPECT_FLOAT_EQ(component.GetPath().Length(), 7.0f);
    component.SetLocalPoints({{0, 0, 0}, {0, 0, 2}});
    EXPECT_EQ(component.GetPath().GetPointAtTime(1.0f), Vector3(0, 1, 2));
}

// An angle error that cannot be sampled is authoring gone wrong: said once, and the default
// serves.
TEST_F(PathComponentTest, AnUnusableAngleErrorIsLoggedAndTheDefaultServes) {
    LogCapture log(LogLevel::Error);
    PathComponent& component = GameObject::Create("bad").AddComponent<PathComponent>();
    component.SetLocalPoints({{0, 0, 0}, {5, 0, 0}, {5, 5, 0}});
    component.SetSampling(0.0f, 0.0f);
    EXPECT_GT(component.GetPath().PointCount(), 3u);  // smooth at 0.3 rad
    component.GetPath();
    EXPECT_EQ(log.Count("maxAngleError must be positive"), 1) << log.Lines().size();
}

}  // namespace
}  // namespace tether::test
