/*
 * Checks how an owner component finds the modules in its object tree and takes them through Init,
 * LateInit and DelayedInit. Test modules append each pass and their object's name to a global
 * list, and the tests compare that list after a chosen number of frames. The first two passes
 * belong to the owner's first frame and the delayed one to the next, so the number of frames run
 * decides what the list may hold. Other tests cover lookups, modules added or destroyed during
 * play, and passes that throw.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "core/ModuleBehaviour.h"
#include "core/ModulesOwnerBehaviour.h"
#include "engine/core/GameObject.h"
#include "tests/support/EngineTest.h"

namespace tether {

// Every pass of every module, in the order they ran.
std::vector<std::string> gPasses;

// Empty on purpose: searching, registering and running the passes all come from the base class.
class Robot final : public ModulesOwnerBehaviour<Robot> {
    TETHER_TYPE(Robot, ModulesOwnerBehaviour<Robot>)
};
TETHER_REGISTER(Robot) {}

class RobotModule : public ModuleBehaviour<Robot> {
    TETHER_TYPE(RobotModule, ModuleBehaviour<Robot>)

public:
    // The name is read when the pass runs, so renaming an object marks the entries that come after
    // it.
    void LateInit() override { gPasses.push_back("late " + GetGameObject().GetName()); }
    void DelayedInit() override { gPasses.push_back("delayed " + GetGameObject().GetName()); }

protected:
    void Init() override { gPasses.push_back("init " + GetGameObject().GetName()); }
};
TETHER_REGISTER(RobotModule) {}

class Legs final : public RobotModule {
    TETHER_TYPE(Legs, RobotModule)
};
TETHER_REGISTER(Legs) {}

class Arm final : public RobotModule {
    TETHER_TYPE(Arm, RobotModule)
};
TETHER_REGISTER(Arm) {}

// Looks another module up from inside its own Init.
class Brain final : public RobotModule {
    TETHER_TYPE(Brain, RobotModule)

public:
    Legs* legsSeenInInit = nullptr;

protected:
    void Init() override {
        RobotModule::Init();
        // This search runs while the owner is still going through its own Init pass. Brain sits on
        // the root and comes first, so the Legs it finds have not had their Init yet.
        legsSeenInInit = Owner()->Modules().Get<Legs>();
    }
};
TETHER_REGISTER(Brain) {}

// Throws from the pass named in `failIn` ("init" or "late").
class Faulty final : public RobotModule {
    TETHER_TYPE(Faulty, RobotModule)

public:
    // Left empty, it matches neither pass and the module behaves like any other.
    std::string failIn;
    void LateInit() override {
        // Throws before the base call records anything, so a failed pass leaves no entry of its
        // own.
        if (failIn == "late") throw std::runtime_error("broken late");
        RobotModule::LateInit();
    }

protected:
    void Init() override {
        if (failIn == "init") throw std::runtime_error("broken init");
        RobotModule::Init();
    }
};
TETHER_REGISTER(Faulty) {}

// Owns robot modules without being a robot.
class Impostor final : public ModulesOwnerBehaviour<Robot> {
    TETHER_TYPE(Impostor, ModulesOwnerBehaviour<Robot>)
};
TETHER_REGISTER(Impostor) {}

namespace {

class ModulesTest : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The list is global and would otherwise carry entries over from the test before.
        gPasses.clear();
    }

    // robot (Brain) ─┬─ body (Legs) ── hand (Arm)
    //                └─ spare, inactive (Arm)
    Robot& BuildRobot() {
        GameObject& root = GameObject::Create("robot");
        GameObject& body = GameObject::Create("body");
        GameObject& hand = GameObject::Create("hand");
        GameObject& spare = GameObject::Create("spare");
        body.GetTransform().SetParent(&root.GetTransform());
        hand.GetTransform().SetParent(&body.GetTransform());
        spare.GetTransform().SetParent(&root.GetTransform());
        spare.SetActive(false);
        // Modules are added from the last to the first in search order, so a list sorted by
        // creation would show up as a wrong order. This one goes on an object that is already
        // inactive, yet it still has to get its passes from the owner.
        spare.AddComponent<Arm>();
        hand.AddComponent<Arm>();
        body.AddComponent<Legs>();
        brain = &root.AddComponent<Brain>();
        return root.AddComponent<Robot>();
    }

    Brain* brain = nullptr;
};

TEST_F(ModulesTest, ThreePassesOverTheWholeSubtreeInSceneTreeOrder) {
    Robot& robot = BuildRobot();
    EXPECT_TRUE(gPasses.empty()) << "nothing before the owner's first frame";

    Frames(1);  // Start: Init and LateInit
    const std::vector<std::string> firstFrame = {
        "init robot", "init body", "init hand", "init spare",
        "late robot", "late body", "late hand", "late spare",
    };
    EXPECT_EQ(gPasses, firstFrame);
    // The inactive spare's module must have its owner set too.
    for (auto* m : robot.Modules()) EXPECT_EQ(m->Owner(), &robot);

    Frames(1);
    std::vector<std::string> all = firstFrame;
    for (const char* name : {"delayed robot", "delayed body", "delayed hand", "delayed spare"}) all.push_back(name);
    EXPECT_EQ(gPasses, all);
    Frames(3);
    EXPECT_EQ(gPasses.size(), all.size()) << "each pass runs once";
}

TEST_F(ModulesTest, LookupsFollowSearchOrder) {
    Robot& robot = BuildRobot();
    const auto& modules = robot.Modules();
    // Two arms match; Get returns the first in search order, where the whole "body" branch comes
    // before "spare".
    Arm* arm = modules.Get<Arm>();
    ASSERT_NE(arm, nullptr);
    EXPECT_EQ(arm->GetGameObject().GetName(), "hand");  // before the inactive spare

    std::vector<std::string> arms;
    for (Arm* a : modules.GetAll<Arm>()) arms.push_back(a->GetGameObject().GetName());
    EXPECT_EQ(arms, (std::vector<std::string>{"hand", "spare"}));

    // A module type that is not in the tree, written straight against the interface. It shows that
    // a failed TryGet returns false and leaves the pointer null.
    struct Wheels final : IModule<Robot> {
        Robot* Owner() const override { return nullptr; }
        void Init(Robot&) override {}
        void LateInit() override {}
        void DelayedInit() override {}
    };
    Wheels* wheels = nullptr;
    EXPECT_FALSE(modules.TryGet(wheels));
    EXPECT_EQ(wheels, nullptr);
    Legs* legs = nullptr;
    EXPECT_TRUE(modules.TryGet(legs));
}

TEST_F(ModulesTest, TheSearchListIsReusedByTheNextSearch) {
    Robot& robot = BuildRobot();
    // Held by reference on purpose: this is the owner's own list, and a caller who needs the
    // result after another search must copy it. The four are Brain, Legs and two Arms.
    const auto& first = robot.FindAllModules();
    ASSERT_EQ(first.size(), 4u);
    Destroy(robot.GetTransform().Find("spare")->GetGameObject().GetComponent<Arm>());
    // Destroy alone does not remove the component at once; the flush makes sure the next search no
    // longer meets it.
    engine->FlushDestroyed();
    robot.FindAllModules();
    EXPECT_EQ(first.size(), 3u) << "the earlier result shows the later search";
}

TEST_F(ModulesTest, SearchesInsideInitDoNotDisturbTheOwnersPasses) {
    BuildRobot();
    Frames(1);
    ASSERT_NE(brain->legsSeenInInit, nullptr);
    // Had the passes walked the list that Brain's search refills, entries could be skipped or
    // repeated here.
    EXPECT_EQ(gPasses, (std::vector<std::string>{"init robot", "init body", "init hand", "init spare", "late robot",
                                                 "late body", "late hand", "late spare"}));
}

TEST_F(ModulesTest, ModulesAddedDuringPlayRunTheirOwnPasses) {
    Robot& robot = BuildRobot();
    // Lets the owner's own three passes finish, so what follows comes from the new module alone.
    Frames(3);
    gPasses.clear();

    robot.GetGameObject().SetName("robot+");
    // Init and LateInit run inside this call, before it returns; only the delayed pass waits for a
    // frame.
    Legs& added = robot.AddNewModule<Legs>();
    EXPECT_EQ(added.Owner(), &robot);
    EXPECT_EQ(gPasses, (std::vector<std::string>{"init robot+", "late robot+"}));
    Frames(1);
    EXPECT_EQ(gPasses, (std::vector<std::string>{"init robot+", "late robot+", "delayed robot+"}));
}

TEST_F(ModulesTest, DelayedPassIsDroppedWithItsOwnerAndSkipsGoneModules) {
    Robot& robot = BuildRobot();
    Frames(1);
    // The delayed pass is pending at this point. One arm is fully gone before it runs and the
    // other is only marked for destruction, and both must be skipped while "body" still gets its
    // pass.
    Destroy(robot.GetTransform().Find("body/hand")->GetGameObject().GetComponent<Arm>());
    engine->FlushDestroyed();                                                         // gone
    Destroy(robot.GetTransform().Find("spare")->GetGameObject().GetComponent<Arm>());  // going
    Frames(1);
    EXPECT_EQ(std::count(gPasses.begin(), gPasses.end(), "delayed hand"), 0);
    EXPECT_EQ(std::count(gPasses.begin(), gPasses.end(), "delayed spare"), 0);
    EXPECT_EQ(std::count(gPasses.begin(), gPasses.end(), "delayed body"), 1);

    gPasses.clear();
    Robot& other = BuildRobot();
    Frames(1);
    // Deactivated between its first and second frame, the owner must drop its delayed pass
    // altogether.
    other.GetGameObject().SetActive(false);
    Frames(2);
    // Searching backwards from position 0 can match only at the start, so this tests for the
    // prefix "delayed".
    for (const auto& pass : gPasses) EXPECT_EQ(pass.rfind("delayed", 0), std::string::npos) << pass;
}

TEST_F(ModulesTest, AnErrorStopsItsPassAndTheLaterPasses) {
    struct Case {
        const char* failIn;
        std::vector<std::string> passes;
    };
    // The faulty module sits on "body", after the robot's own module and before "hand".
    const std::vector<Case> cases = {
        {"init", {"init robot"}},
        {"late", {"init robot", "init body", "init hand", "init spare", "late robot"}},
    };
    for (const Case& c : cases) {
        gPasses.clear();
        Robot& robot = BuildRobot();
        Faulty& faulty = robot.GetTransform().Find("body")->GetGameObject().AddComponent<Faulty>();
        // Set before the first frame, since the passes start there and read it.
        faulty.failIn = c.failIn;
        // Legs would record "init body" ahead of the faulty module and blur where the pass
        // stopped.
        Destroy(robot.GetTransform().Find("body")->GetGameObject().GetComponent<Legs>());
        engine->FlushDestroyed();
        // Three frames would be enough for a delayed pass, so its absence shows that the error
        // cancelled it.
        Frames(3);
        EXPECT_EQ(gPasses, c.passes) << "failing in " << c.failIn;
        // Removes this robot so that it adds nothing to the next case's list.
        Destroy(&robot.GetGameObject());
        engine->FlushDestroyed();
    }
}

TEST_F(ModulesTest, AnOwnerThatIsNotItsOwnerTypeIsAnError) {
    GameObject& object = GameObject::Create("impostor");
    object.AddComponent<Legs>();
    Impostor& impostor = object.AddComponent<Impostor>();
    // Impostor names Robot as its owner type without deriving from it. That compiles, so the
    // mismatch can only be caught when a module is registered.
    EXPECT_THROW(impostor.RegisterModule(*object.GetComponent<Legs>()), std::logic_error);
}

}  // namespace
}  // namespace tether
