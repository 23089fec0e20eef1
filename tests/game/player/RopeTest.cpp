/*
 * Drives a real rope from the fixture's pool through its life: built idle, joined to two ends,
 * pulled tight, freed, pooled again or destroyed. A typical test takes a rope, connects points on
 * boxes or fixed objects, steps the engine with Frames and then reads segments, joints, anchors
 * and body positions. Fifty frames stand for one second of physics, so the frame counts below are
 * durations. RecordingAgent components placed on the connected objects record the calls they get,
 * which is how the order of registering and unregistering is checked.
 */
#include "game/player/Rope.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include "engine/core/Engine.h"
#include "engine/math/Rotation.h"
#include "engine/physics/FixedJoint.h"
#include "engine/physics/SpringJoint.h"
#include "game/player/AnchorPoint.h"
#include "game/player/RopeSegment.h"
#include "pooling/PoolObjectsContainer.h"
#include "pooling/PoolingProjectSettings.h"
#include "tests/game/player/RopeFixture.h"
#include "tests/support/LogCapture.h"

namespace tether::test {
namespace {

// The search compares references, so it passes when the very pool object the fixture uses is
// reachable from the settings file, not merely one that looks like it. Null containers are
// skipped, and the load is asserted first because the loop dereferences the result.
TEST_F(RopeTest, ShippedPoolingSettingsBuildTheRopePool) {
    auto* settings = AssetDatabase::Main().Load<PoolingProjectSettings>("settings/Pooling.json");
    ASSERT_NE(settings, nullptr);
    bool listed = false;
    for (const Ref<PoolObjectsContainer>& container : settings->containers())
        if (container)
            for (const Ref<PoolObject>& listedPool : container->poolObjects()) listed = listed || listedPool == pool;
    EXPECT_TRUE(listed);
}

// templates/Rope.json's distanceBetweenSegments.
constexpr float kShippedSpacing = 0.1f;

// The lengths count different things: 10 is the number of cloned segments, 11 adds the start
// segment they hang from, and 13 is the number of points in the rendered path, three more than the
// length.
TEST_F(RopeTest, ShippedRopeIdlesStraightWithLengthPlusOneSegments) {
    Rope& rope = TakeRope();
    ASSERT_EQ(rope.GetLength(), 10);
    EXPECT_EQ(rope.GetFullLength(), 11);
    EXPECT_EQ(rope.GetRenderLength(), 13);
    EXPECT_EQ(int(rope.RenderPositions().size()), rope.GetRenderLength());
    ASSERT_EQ(rope.Segments().size(), 10u);
    ASSERT_NE(rope.GetCurrentSkin(), nullptr);
    for (std::size_t i = 0; i < rope.Segments().size(); ++i) {
        const RopeSegment& s = *rope.Segments()[i];
        EXPECT_EQ(s.GetGameObject().GetName(), "rope_segment_" + std::to_string(i));
        // The chain runs from the start segment outward: clone 0 is joined to the start segment's
        // body and clone i to clone i - 1.
        EXPECT_EQ(s.GetJoint()->GetConnectedBody(), i == 0 ? rope.StartSegment()->GetRigidbody()
                                                           : rope.Segments()[i - 1]->GetRigidbody());
        // Segments lie along the rope's negative local z, one spacing apart, so clone 0 sits at
        // -0.1 and clone 9 at -1.0. Other tests here rely on that direction when they aim a rope.
        EXPECT_NEAR(s.GetTransform().GetLocalPosition().z, -kShippedSpacing * float(i + 1), 1e-5f);
    }
}

// Changing the length trims or extends the far end of the chain and keeps the clones that remain,
// instead of building a new chain. Setting the present length again must raise no event.
TEST_F(RopeTest, SettingLengthRebuildsOnlyOnChange) {
    Rope& rope = TakeRope();
    int changes = 0;
    rope.RopeLengthChanged().Subscribe([&] { ++changes; });

    rope.SetLength(rope.GetLength());
    EXPECT_EQ(changes, 0);

    // Indices 3 and 4 lie on either side of the cut made by SetLength(4): the first is the new
    // last segment, the second the first one removed.
    const Ref<RopeSegment> kept = rope.Segments()[3];
    const Ref<RopeSegment> dropped = rope.Segments()[4];
    rope.SetLength(4);
    EXPECT_EQ(changes, 1);
    ASSERT_EQ(rope.Segments().size(), 4u);
    EXPECT_EQ(rope.Segments().back(), kept);
    EXPECT_EQ(rope.GetRenderLength(), 7);
    // The removed segment is looked at after a frame has passed, by which time its object is gone
    // and the Ref to it tests as false.
    Frames(1);
    EXPECT_FALSE(dropped);

    rope.SetLength(6);
    EXPECT_EQ(changes, 2);
    // Growing from 4 to 6 adds clones 4 and 5. The new clone 4 must hang on the old end, or the
    // added part would be a separate chain.
    EXPECT_EQ(rope.Segments()[4]->GetJoint()->GetConnectedBody(), kept->GetRigidbody());
}

// With length 0 there is no last clone to carry end B, so the start segment has to serve both
// ends: its ordinary joint takes A and a further joint, its last joint, takes B.
TEST_F(RopeTest, RopeWithoutClonedSegmentsHoldsBothEndsOnItsStartSegment) {
    Rope& rope = TakeRope();
    rope.SetLength(0);
    Rigidbody& a = Box("a", Vector3(-2.0f, 0.0f, 0.0f));
    Rigidbody& b = Box("b", Vector3(2.0f, 0.0f, 0.0f));
    const auto connection = rope.MakeConnection(BoxPoint(a), BoxPoint(b), true);

    RopeSegment* start = rope.StartSegment();
    EXPECT_EQ(connection->pointA().connectedSegment, start);
    EXPECT_EQ(connection->pointB().connectedSegment, start);
    EXPECT_EQ(connection->pointA().connectedJoint, start->GetJoint());
    // Asserted rather than expected, because the next checks read through this pointer.
    ASSERT_NE(start->GetLastJoint(), nullptr);
    EXPECT_EQ(connection->pointB().connectedJoint, start->GetLastJoint());
    EXPECT_EQ(start->GetLastJoint()->GetConnectedBody(), connection->pointB().connectedAnchor->GetRigidbody());
    Frames(3);  // the path of 3 render positions is written without running past it
    EXPECT_EQ(rope.RenderPositions().size(), 3u);
}

// Follows one connection from making to destruction and pins the order in which agents and
// subscribers hear of it. Agents come before the class-wide callback, and A comes before B both
// when registering and when unregistering.
TEST_F(RopeTest, AgentsAreToldOncePerEndInOrder) {
    Rope& rope = TakeRope();
    Rigidbody& a = Box("a", Vector3(-2.0f, 0.0f, 0.0f));
    Rigidbody& b = Box("b", Vector3(2.0f, 0.0f, 0.0f));
    // One agent owning both ends hears about each of them.
    auto& agent = a.GetGameObject().AddComponent<RecordingAgent>();
    // Parenting b under a lets the agent on a answer for b's end too, so a single record shows the
    // calls for both ends in sequence.
    b.GetTransform().SetParent(&a.GetTransform());
    int made = 0;
    // ConnectionMade belongs to the class, not to one rope, and this handler captures locals by
    // reference. The id is kept so that it can be unsubscribed before those locals go out of
    // scope.
    const auto madeId = Rope::ConnectionMade().Subscribe([&](Rope& r, const Connection& c) {
        EXPECT_EQ(&r, &rope);
        EXPECT_EQ(agent.calls.size(), 2u) << "agents are told before the class-wide callback";
        // The rope has already stored the connection when the callback runs, so a listener may ask
        // the rope for it.
        EXPECT_EQ(&c, rope.GetCurrentConnection());
        ++made;
    });

    const auto connection = rope.MakeConnection(BoxPoint(a), BoxPoint(b), false);
    Rope::ConnectionMade().Unsubscribe(madeId);
    EXPECT_EQ(made, 1);
    EXPECT_EQ(agent.calls, (std::vector<std::string>{"register A", "register B"}));
    EXPECT_FALSE(rope.IsFiniteConnection());

    int destroyed = 0;
    // When this event fires the rope has already forgotten its connection, the joints have let go
    // and the anchors are marked for destruction but can still be read. The handler reaches them
    // through the test's own connection handle, since the rope no longer offers one.
    rope.ConnectionDestroyed().Subscribe([&](Rope& r) {
        EXPECT_EQ(&r, &rope);
        EXPECT_EQ(rope.GetCurrentConnection(), nullptr);
        for (const ConnectedPoint* end : {&connection->pointA(), &connection->pointB()}) {
            const AnchorPoint* anchor = end->connectedAnchor.Get();
            // A failed assertion leaves just the lambda, before the counter is raised, so the
            // count checked after DestroyConnection fails as well.
            ASSERT_NE(anchor, nullptr);
            EXPECT_TRUE(anchor->GetGameObject().IsDestroying());
            EXPECT_EQ(end->connectedJoint->GetConnectedBody(), nullptr);
        }
        ++destroyed;
    });
    rope.DestroyConnection();
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(agent.calls, (std::vector<std::string>{"register A", "register B", "unregister A", "unregister B"}));
    for (const IRope* told : agent.ropes) EXPECT_EQ(told, &rope);
}

// Connects ropes whose end B has differently configured agents and checks the resulting width,
// depth and anchor visibility. End A never has an agent, which shows that one end's look does not
// spill over to the other.
TEST_F(RopeTest, EndsTakeTheirLookFromTheirAgent) {
    struct Case {
        const char* name;
        bool withAgent;
        ConnectionConfig config;
        bool shown;
        float width;
        float depth;  // < 0: the rope's default
    };
    // A negative depth in the table means the rope's default is expected. Zero can't play that
    // part, because the "bone" row asks for a real depth of 0.
    const Case cases[] = {
        {"no agent", false, {}, true, 1.0f, -1.0f},
        {"bone", true, ConnectionConfig(false, 0.25f, 0.0f), false, 0.25f, 0.0f},
        {"fan", true, ConnectionConfig(true, 1.0f), true, 1.0f, -1.0f},
        {"saw", true, [] {
             // Both flags are set on purpose: hiding by force wins over the request to show, so
             // this row expects a hidden anchor model.
             ConnectionConfig c(false, 1.0f);
             c.ForceHideAnchorPoint = true;
             c.ShowAnchorPoint = true;
             return c;
         }(), false, 1.0f, -1.0f},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rope& rope = TakeRope();
        // Rows are set 10 apart in z, at 0, 10, 20 and 30, which keeps the boxes of earlier rows
        // away from the later ones. The counter is raised in the second call, so both boxes of a
        // row share one z.
        Rigidbody& a = Box("a", Vector3(-2.0f, 0.0f, 10.0f * float(n)));
        Rigidbody& b = Box("b", Vector3(2.0f, 0.0f, 10.0f * float(n++)));
        // The agent has to be in place before MakeConnection, as the look is checked right after
        // that call with no frame in between.
        if (c.withAgent) b.GetGameObject().AddComponent<RecordingAgent>().config = c.config;
        const auto connection = rope.MakeConnection(BoxPoint(a), BoxPoint(b), true);

        EXPECT_EQ(rope.PointB().Width, c.width);
        EXPECT_EQ(rope.PointB().ConnectionDepth, c.depth < 0.0f ? rope.EndPointsDefaultDepth() : c.depth);
        EXPECT_EQ(connection->pointB().connectedAnchor->GetModel()->GetGameObject().IsActiveSelf(), c.shown);
        // End A has no agent: the plain look.
        EXPECT_EQ(rope.PointA().Width, 1.0f);
        EXPECT_TRUE(connection->pointA().connectedAnchor->GetModel()->GetGameObject().IsActiveSelf());
    }
}

TEST_F(RopeTest, MisuseOfConnectionsIsRefused) {
    Rope& rope = TakeRope();
    // Runs the call and demands a std::logic_error whose text matches exactly. A call that returns
    // normally is reported as a failure too.
    const auto expectMessage = [](auto&& call, const std::string& message) {
        try {
            call();
            ADD_FAILURE() << "no error for: " << message;
        } catch (const std::logic_error& e) {
            EXPECT_EQ(e.what(), message);
        }
    };
    expectMessage([&] { rope.DestroyConnection(); }, "Can't destroy connection, no current connection");
    // Unlike DestroyConnection, this call does not throw when nothing is connected. It leaves the
    // rope active and out of the pool.
    rope.DestroyConnectionAndReturnToPool();
    EXPECT_TRUE(rope.GetGameObject().IsActiveSelf()) << "a rope without connection is not returned";

    Rigidbody& a = Box("a", Vector3(-2.0f, 0.0f, 0.0f));
    Rigidbody& b = Box("b", Vector3(2.0f, 0.0f, 0.0f));
    const auto first = rope.MakeConnection(BoxPoint(a), BoxPoint(b), false);
    // The ends are swapped, so this is a different connection and not a repeat of the first. The
    // refusal must leave the first one current.
    expectMessage([&] { rope.MakeConnection(BoxPoint(b), BoxPoint(a), true); },
                  "Can't create new connection while previous is active");
    EXPECT_EQ(rope.GetCurrentConnection(), first.get());
}

// Checks how the applied forces move from the slack record to the taut one as attraction
// progresses. At a rate of 0.5 per second the progress is 0.5 after one second, giving a spring
// force of 40 + 160 * 0.5 = 120, and 200 after two. With attraction disabled it stays at 0, and so
// at 40.
TEST_F(RopeTest, AttractionBlendsFromNoAttractionToAttraction) {
    struct Case {
        const char* name;
        bool attracting;
        float progressAfterOneSecond;
    };
    const ForcesConfig slack{40.0f, 10.0f, 1.0f, 1.0f, 1.0f};
    const ForcesConfig taut{200.0f, 50.0f, 1.0f, 1.0f, 1.0f};
    for (const Case& c : {Case{"finite", true, 0.5f}, Case{"first shot", false, 0.0f}}) {
        SCOPED_TRACE(c.name);
        Rope& rope = TakeRope();
        // The attraction record comes first and the one without attraction second. Swapping them
        // would make the rope start taut and slacken.
        rope.SetForces(taut, slack);
        rope.SetContiniousAttraction(true, 0.5f);
        rope.SetAttractionEnabled(c.attracting);
        EXPECT_EQ(rope.GetCurrentForcesConfig().springForce, 0.0f) << "nothing applied before the first step";
        Frames(50);  // 1 s of physics
        EXPECT_NEAR(rope.GetAttractionProgress(), c.progressAfterOneSecond, 1e-4f);
        EXPECT_NEAR(rope.GetCurrentForcesConfig().springForce, 40.0f + 160.0f * c.progressAfterOneSecond, 0.01f);
        Frames(50);
        EXPECT_NEAR(rope.GetCurrentForcesConfig().springForce, c.attracting ? 200.0f : 40.0f, 0.01f);
        // The blended value must arrive in the physics joint, not just in the configuration the
        // rope reports.
        EXPECT_EQ(rope.StartSegment()->GetJoint()->GetSpring(), rope.GetCurrentForcesConfig().springForce);
        // Two seconds have already brought the progress to 1. Another 0.4 s would add 0.2 more, so
        // this shows that it stops at 1.
        Frames(20);
        EXPECT_LE(rope.GetAttractionProgress(), 1.0f);
    }
    // With both records equal the progress changes nothing.
    Rope& plain = TakeRope();
    plain.SetForces(ForcesConfig::Default(), ForcesConfig::Default());
    Frames(30);
    EXPECT_EQ(plain.GetCurrentForcesConfig(), ForcesConfig::Default());
}

TEST_F(RopeTest, FinishedRopePullsTwoBodiesTogether) {
    // Without gravity the rope is the one thing moving the boxes, so the change in distance
    // measures its pull alone.
    Physics::SetGravity(Vector3(0.0f));
    Rope& rope = TakeRope();
    Rigidbody& a = Box("a", Vector3(-3.0f, 0.0f, 0.0f));
    Rigidbody& b = Box("b", Vector3(3.0f, 0.0f, 0.0f));
    rope.MakeConnection(BoxPoint(a), BoxPoint(b), true);
    const float before = Distance(a, b);
    Frames(150);
    EXPECT_LT(Distance(a, b), before - 3.0f);
    // Neither end was singled out: they meet near the middle.
    EXPECT_NEAR(a.GetPosition().x + b.GetPosition().x, 0.0f, 0.5f);
}

// The shipped rope is stiff: finished between two posts 12 m apart, stretched to several times
// its length and under gravity, it must come to rest at the 0.02 s step, neither jittering nor
// blowing up.
TEST_F(RopeTest, ShippedRopeStretchedBetweenTwoPostsSettles) {
    Rope& rope = TakeRope();
    // A post is a plain object without a body, connected through a static point. Neither end can
    // give way, so the rope has to take up the whole stretch.
    const auto post = [](const char* name, const Vector3& at) {
        GameObject& object = GameObject::Create(name);
        object.GetTransform().SetPosition(at);
        return ConnectionPoint::Static(&object.GetTransform(), at, kVector3Up);
    };
    rope.MakeConnection(post("left", Vector3(-6.0f, 2.0f, 0.0f)), post("right", Vector3(6.0f, 2.0f, 0.0f)), true);
    Frames(150);  // 3 s of physics
    // The highest speed of any segment over 25 further frames is kept. Jitter swings between fast
    // and slow, and a single sample could happen to catch a slow moment.
    float fastest = 0.0f;
    for (int step = 0; step < 25; ++step) {
        Frames(1);
        for (const auto& segment : rope.Segments()) {
            const Rigidbody& body = *segment->GetRigidbody();
            const Vector3 at = body.GetPosition();
            // Tested before the speed is used, because std::max(fastest, NaN) returns fastest and
            // a simulation that had blown up could pass unnoticed.
            ASSERT_TRUE(std::isfinite(at.x) && std::isfinite(at.y) && std::isfinite(at.z));
            EXPECT_LT(std::abs(at.z), 0.05f) << "left the posts' line";
            EXPECT_NEAR(at.y, 2.0f, 0.3f) << "taut, it barely sags";
            fastest = std::max(fastest, glm::length(body.GetVelocity()));
        }
    }
    EXPECT_LT(fastest, 0.05f) << "still moving after 3 s";
}

// Joins a movable box to a fixed point and checks that the motion is one-sided. The fixed end's
// anchor is kinematic, so forces can't shift it, while the box's anchor is held to its body by a
// FixedJoint and carries the pull over to it.
TEST_F(RopeTest, RopeToAFixedPointDragsABodyToIt) {
    Floor();
    Rope& rope = TakeRope();
    Rigidbody& box = Box("box", Vector3(5.0f, 0.5f, 0.0f));
    const ConnectionPoint post = FixedPoint(Vector3(0.0f, 3.0f, 0.0f));
    const auto connection = rope.MakeConnection(post, BoxPoint(box), true);
    EXPECT_TRUE(connection->pointA().connectedAnchor->GetRigidbody()->IsKinematic());
    EXPECT_NE(connection->pointB().connectedAnchor->GetGameObject().GetComponent<FixedJoint>(), nullptr);
    Frames(150);
    // Dragged well toward it, until the chain's pull is within what the floor's friction holds.
    EXPECT_LT(box.GetPosition().x, 3.0f);
    // The fixed end stayed where it was made.
    EXPECT_NEAR(glm::length(connection->pointA().connectedAnchor->GetRigidbody()->GetPosition() - post.worldPoint()),
                0.0f, 1e-3f);
}

// Takes one rope through the pool and back. On return it must be disconnected, inactive and laid
// out straight again, so that the next user gets the same starting state as with a new rope.
TEST_F(RopeTest, ReturnedRopeIsIdleStraightAndReusable) {
    Rope& rope = TakeRope();
    Rigidbody& a = Box("a", Vector3(-3.0f, 0.0f, 0.0f));
    Rigidbody& b = Box("b", Vector3(3.0f, 0.0f, 0.0f));
    auto& agent = b.GetGameObject().AddComponent<RecordingAgent>();
    rope.MakeConnection(BoxPoint(a), BoxPoint(b), true);
    Frames(20);
    rope.DestroyConnectionAndReturnToPool();

    EXPECT_FALSE(rope.GetGameObject().IsActiveSelf());
    EXPECT_EQ(pool->pool()->CountInactive(), 1);
    EXPECT_EQ(agent.calls.back(), "unregister B");
    for (std::size_t i = 0; i < rope.Segments().size(); ++i)
        EXPECT_NEAR(rope.Segments()[i]->GetTransform().GetLocalPosition().z, -kShippedSpacing * float(i + 1), 1e-5f);

    Rope& again = TakeRope();
    // The pool held one inactive rope, so taking another has to hand back this same object. The
    // checks after this are therefore about reuse and not about a fresh instance.
    EXPECT_EQ(&again, &rope);
    EXPECT_EQ(again.GetAttractionProgress(), 0.0f);
    // The first connection pulled the boxes together: apart again, for the reused rope to pull.
    for (auto [box, x] : {std::pair{&a, -3.0f}, std::pair{&b, 3.0f}}) {
        box->GetTransform().SetPosition({x, 0.0f, 0.0f});
        box->SetVelocity(Vector3(0.0f));
    }
    EXPECT_NO_THROW(again.MakeConnection(BoxPoint(b), BoxPoint(a), true));
    // A reused rope that built its chain a second time would show 20 segments here.
    EXPECT_EQ(again.Segments().size(), 10u) << "the chain is built once and kept";
    // Its end joints hold again: the reused rope pulls.
    const float apart = Distance(a, b);
    Frames(100);
    EXPECT_LT(Distance(a, b), apart - 1.0f);
}

// Frees ropes with and without a length change and checks that the chain then lies where it was. A
// joint still active but connected to no body would be tied to a point in the world and drag the
// chain away.
TEST_F(RopeTest, FreedRopeHoldsNothingAndStaysWhereItWasLeft) {
    // Far from the world origin, where end joints that hold on to nothing would pull the chain.
    struct Case {
        const char* name;
        int grownWhileConnected;  // refused: the length stays
        int grownWhenFree;
    };
    const Case cases[] = {{"freed", 0, 0},
                          {"grown while connected", 3, 0},
                          {"shrunk while connected", -4, 0},
                          {"grown once free", 0, 4}};
    // Lying at x = 15 makes a pull toward the world origin show up as a drop in x, which the last
    // check of each row looks for.
    constexpr float kX = 15.0f;
    Floor();
    float z = -12.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rope& rope = TakeRope();
        Rigidbody& a = Box("a", Vector3(kX, 0.5f, z - 2.5f));
        Rigidbody& b = Box("b", Vector3(kX, 0.5f, z + 2.5f));
        // Both boxes of a row span 5 in z and rows are 8 apart, which leaves 3 between
        // neighbouring rows.
        z += 8.0f;
        // Laid out from a toward b, as the gun lays a rope out from its muzzle.
        rope.GetTransform().SetPositionAndRotation(a.GetPosition(), LookRotation(a.GetPosition() - b.GetPosition()));
        rope.MakeConnection(BoxPoint(a), BoxPoint(b), true);
        Frames(50);
        if (c.grownWhileConnected != 0) {
            // A connected rope refuses a new length by logging one error, not by throwing. Length,
            // segment count and event counter must all stay as they were.
            LogCapture log(LogLevel::Error);
            int changes = 0;
            rope.RopeLengthChanged().Subscribe([&] { ++changes; });
            rope.SetLength(rope.GetLength() + c.grownWhileConnected);
            EXPECT_EQ(rope.GetLength(), 10);
            EXPECT_EQ(rope.Segments().size(), 10u);
            EXPECT_EQ(changes, 0);
            EXPECT_EQ(log.Count("Rope: can't change the length of a connected rope"), 1) << log.All();
            Frames(10);
        }
        rope.DestroyConnection();
        if (c.grownWhenFree != 0) {
            rope.SetLength(rope.GetLength() + c.grownWhenFree);
            EXPECT_EQ(rope.Segments().size(), std::size_t(10 + c.grownWhenFree));
        }
        // Collected after any growth, so that added segments are watched too: a rope grown by 4
        // gives 15 bodies, the start segment and 14 clones.
        std::vector<const Rigidbody*> chain{rope.StartSegment()->GetRigidbody()};
        for (const Ref<RopeSegment>& segment : rope.Segments()) chain.push_back(segment->GetRigidbody());
        ASSERT_EQ(int(chain.size()), rope.GetFullLength());
        const auto middle = [&] {
            Vector3 sum(0.0f);
            for (const Rigidbody* body : chain) sum += body->GetPosition();
            return sum / float(chain.size());
        };
        const Vector3 left = middle();
        Frames(100);
        // It slackens and settles on the floor where it lay.
        const Vector3 settled = middle();
        // Height is left out, since the freed chain is expected to fall. Drift along the floor is
        // what counts.
        EXPECT_LT(glm::length(Vector3(settled.x - left.x, 0.0f, settled.z - left.z)), 0.5f);
        // The average could hide one end being pulled off while the rest stays, so the segments
        // are also checked one by one.
        for (std::size_t i = 0; i < chain.size(); ++i)
            EXPECT_GT(chain[i]->GetPosition().x, kX - 0.5f) << "segment " << i;
    }
}

TEST_F(RopeTest, RopeReleasedWhileConnectedLetsGoFirst) {
    Rope& rope = TakeRope();
    Rigidbody& a = Box("a", Vector3(-3.0f, 0.0f, 0.0f));
    Rigidbody& b = Box("b", Vector3(3.0f, 0.0f, 0.0f));
    auto& agent = b.GetGameObject().AddComponent<RecordingAgent>();
    rope.MakeConnection(BoxPoint(a), BoxPoint(b), true);
    // Goes straight to the pool without DestroyConnection. The rope must disconnect itself on this
    // path too, telling its agent once, or the pool would hand out a rope that refuses new
    // connections.
    ropes.Release(rope);
    EXPECT_EQ(rope.GetCurrentConnection(), nullptr);
    EXPECT_EQ(agent.calls, (std::vector<std::string>{"register B", "unregister B"}));
    EXPECT_NO_THROW(TakeRope().MakeConnection(BoxPoint(a), BoxPoint(b), true));
}

// Destroying the rope's object must still unregister the agent and remove both anchors, but
// without raising ConnectionDestroyed.
TEST_F(RopeTest, DestroyedRopeLetsGoOfItsAgentsAndAnchors) {
    Rope& rope = TakeRope();
    Rigidbody& a = Box("a", Vector3(-3.0f, 0.0f, 0.0f));
    Rigidbody& b = Box("b", Vector3(3.0f, 0.0f, 0.0f));
    auto& agent = b.GetGameObject().AddComponent<RecordingAgent>();
    const auto connection = rope.MakeConnection(BoxPoint(a), BoxPoint(b), true);
    int destroyedCalls = 0;
    rope.ConnectionDestroyed().Subscribe([&](Rope&) { ++destroyedCalls; });
    // These Refs are taken while the anchors exist and test as false once the anchors are
    // destroyed, so they can be checked after the rope is gone.
    const Ref<AnchorPoint> anchorA = connection->pointA().connectedAnchor;
    const Ref<AnchorPoint> anchorB = connection->pointB().connectedAnchor;

    Engine::Current().Destroy(rope.GetGameObject());
    Frames(2);
    EXPECT_EQ(agent.calls, (std::vector<std::string>{"register B", "unregister B"}));
    EXPECT_FALSE(anchorA);
    EXPECT_FALSE(anchorB);
    EXPECT_EQ(destroyedCalls, 0) << "listeners may be going with the same scene";
}

// Destroys the object at end B under a live connection. The rope must survive it, and the normal
// return to the pool must still work with one end missing.
TEST_F(RopeTest, LosingOneEndLeavesTheRopeUsable) {
    struct Case {
        const char* name;
        bool staticEnd;  // the end is fixed to a plain object (its anchor goes with it), or to a body
    };
    for (const Case& c : {Case{"body destroyed", false}, Case{"parent destroyed", true}}) {
        SCOPED_TRACE(c.name);
        Rope& rope = TakeRope();
        Rigidbody& a = Box("a", Vector3(-3.0f, 0.0f, 0.0f));
        // The agent sits on the object about to be destroyed, so the connection's link to the
        // agent has to read as null afterwards instead of dangling.
        GameObject& lost = c.staticEnd ? Object("post", Vector3(3.0f, 0.0f, 0.0f))
                                       : Box("b", Vector3(3.0f, 0.0f, 0.0f)).GetGameObject();
        auto& agent = lost.AddComponent<RecordingAgent>();
        const ConnectionPoint endB =
            c.staticEnd ? ConnectionPoint::Static(&lost.GetTransform(), lost.GetTransform().GetPosition(), kVector3Up)
                        : BoxPoint(*lost.GetComponent<Rigidbody>());
        const auto connection = rope.MakeConnection(BoxPoint(a), endB, true);
        EXPECT_EQ(agent.calls, (std::vector<std::string>{"register B"}));
        Frames(5);
        Engine::Current().Destroy(lost);
        Frames(10);
        EXPECT_EQ(connection->pointB().originalPoint.agent(), nullptr);
        // The two rows differ here: an anchor under a plain object is destroyed with its parent,
        // while one tied to a body outlives that body.
        EXPECT_EQ(connection->pointB().connectedAnchor.Get() == nullptr, c.staticEnd);
        // The surviving end keeps its body in the simulation.
        EXPECT_TRUE(std::isfinite(a.GetPosition().x));
        rope.DestroyConnectionAndReturnToPool();
        EXPECT_FALSE(rope.GetGameObject().IsActiveSelf());
        Frames(1);
    }
}

}  // namespace
}  // namespace tether::test
