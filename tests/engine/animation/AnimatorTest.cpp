/*
 * Runs the Animator's state machine on a small rig and checks its states, blends, events and
 * warnings. Each test builds a controller in code and hands it to SetController; parameters set
 * after that take effect at the next step of time, taken with Evaluate, Run or Frames. Many states
 * hold a fixed spine angle, so the spine's yaw shows which state plays and how far a blend has
 * come. EventRecorder collects what clip events deliver, JournalBehaviour what states report, and
 * LogCapture the warnings.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/animation/AnimationEventReceivers.h"
#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorOverrideController.h"
#include "tests/engine/animation/RigFixture.h"
#include "tests/support/LogCapture.h"

namespace tether::test {

// Receives clip events on the animated object.
class EventRecorder : public Component {
    TETHER_TYPE(EventRecorder, Component)
public:
    std::vector<std::string> calls;
    void Hit() { calls.push_back("Hit"); }
    void Step(const AnimationEvent& e) { calls.push_back("Step:" + e.stringParameter); }
    // The cast drops the decimals that to_string would print, so 7.0f is recorded as "Amount:7".
    void Amount(float v) { calls.push_back("Amount:" + std::to_string(static_cast<int>(v))); }
    int Count(const std::string& name) const { return static_cast<int>(std::count(calls.begin(), calls.end(), name)); }
};
// The three methods cover three signatures that Bind accepts: no argument, the whole event, or
// only its float parameter.
TETHER_REGISTER(EventRecorder) {
    AnimationEventReceivers::Bind(type, "Hit", &EventRecorder::Hit);
    AnimationEventReceivers::Bind(type, "Step", &EventRecorder::Step);
    AnimationEventReceivers::Bind(type, "Amount", &EventRecorder::Amount);
}

// Writes every callback it gets, with the state's name.
class JournalBehaviour : public StateMachineBehaviour {
    TETHER_TYPE(JournalBehaviour, StateMachineBehaviour)
public:
    // The journal is borrowed and not owned: the vector belongs to the test, and every callback
    // writes through this pointer.
    JournalBehaviour(std::vector<std::string>* journal, std::string state) : _journal(journal), _state(std::move(state)) {}
    JournalBehaviour() = default;
    void OnCreate() override { _journal->push_back("Create " + _state); }
    void OnStateEnter(Animator&, const AnimatorStateInfo& s) override { Note("Enter", s); }
    void OnStateUpdate(Animator&, const AnimatorStateInfo& s) override { Note("Update", s); }
    void OnStateExit(Animator&, const AnimatorStateInfo& s) override { Note("Exit", s); }

private:
    void Note(const char* what, const AnimatorStateInfo& s) {
        EXPECT_TRUE(s.IsName(_state));  // the info handed over is the behaviour's own state
        _journal->push_back(std::string(what) + " " + _state);
    }
    std::vector<std::string>* _journal = nullptr;
    std::string _state;
};
TETHER_REGISTER(JournalBehaviour) {}

namespace {

constexpr float kFrame = 1.0f / 60.0f;

class AnimatorTest : public RigFixture {
protected:
    // Takes whole steps, so the time run can pass seconds by part of a step. The small slack stops
    // a rounding error in t from adding one more step: 3.0 in steps of 0.125 gives exactly 24.
    void Run(float seconds, float step = kFrame) {
        for (float t = 0.0f; t < seconds - 1e-6f; t += step) animator->Evaluate(step);
    }
    // During a blend this still names the state being left; the one coming in is found with
    // GetNextStateInfo.
    bool InState(const char* name) const { return animator->GetCurrentStateInfo().IsName(name); }
};

TEST_F(AnimatorTest, PlaysTheEntryStateOnTheRig) {
    auto& c = NewController();
    // No entry state is named, so the first one added is where playing starts.
    c.AddState("Turn", SpineClip({{0.0f, 0.0f}, {1.0f, 90.0f}}, false));
    animator->SetController(&c);
    EXPECT_EQ(animator->GetBoneTransform(HumanBone::Spine), spine);
    EXPECT_EQ(animator->GetBoneTransform(HumanBone::Head), nullptr);  // not in the rig

    const Vector3 hipsBefore = hips->GetLocalPosition();
    Frames(30);  // the frame update drives it: half a second
    EXPECT_TRUE(InState("Turn"));
    // At 90 degrees a second one frame is 1.5 degrees, so a tolerance of 1 still catches a single
    // frame too many or too few.
    EXPECT_NEAR(SpineYaw(), 45.0f, 1.0f);
    EXPECT_EQ(hips->GetLocalPosition(), hipsBefore);  // no clip animates the hips
    EXPECT_TRUE(animator->IsAnimated(*spine));
    EXPECT_FALSE(animator->IsAnimated(*hips));
}

TEST_F(AnimatorTest, TriggerFiresOneTransitionAndResets) {
    auto& c = NewController();
    const int shoot = AnimationHash("Shoot");
    c.AddParameter("Shoot", AnimatorParameterType::Trigger);
    const int idle = c.AddState("Idle", Pose(0.0f));
    const int fire = c.AddState("Fire", Pose(90.0f, 0.5f, false));
    c.AddTransition(idle, "Fire").conditions.push_back({AnimatorConditionMode::If, "Shoot", 0.0f});
    auto& back = c.AddTransition(fire, "Idle");
    // Fire has no condition for leaving, only this exit time, and with a duration of 0 the return
    // is a cut and not a blend.
    back.hasExitTime = true;
    back.exitTime = 1.0f;
    back.duration = 0.0f;
    animator->SetController(&c);

    Run(0.2f);
    EXPECT_TRUE(InState("Idle"));
    animator->SetTrigger(shoot);
    EXPECT_TRUE(animator->GetBool(shoot));
    animator->Evaluate(kFrame);
    EXPECT_TRUE(animator->IsInTransition());
    EXPECT_TRUE(animator->GetNextStateInfo().IsName("Fire"));
    EXPECT_FALSE(animator->GetBool(shoot));  // consumed by the transition it fired

    // Fire plays out, returns to Idle and stays there: the trigger fired once.
    Run(1.5f);
    EXPECT_TRUE(InState("Idle"));
    EXPECT_FALSE(animator->IsInTransition());
    EXPECT_NEAR(SpineYaw(), 0.0f, 1e-3f);

    // An unconsumed trigger waits for a transition that tests it; a reset clears it.
    animator->SetTrigger("Shoot");
    // Nothing is evaluated between the two calls, so no transition had a chance to use up the
    // trigger.
    animator->ResetTrigger("Shoot");
    Run(0.2f);
    EXPECT_TRUE(InState("Idle"));
}

TEST_F(AnimatorTest, BoolHoldsAStateAndSpeedParameterScalesIt) {
    auto& c = NewController();
    c.AddParameter("IsMoving", AnimatorParameterType::Bool);
    c.AddParameter("Speed", AnimatorParameterType::Float);
    // Speed is the second parameter added, hence index 1. Walk's playback rate is multiplied by
    // it, so with a value of 0 its time would stand still and the loop below would fail.
    c.Parameter(1).defaultFloat = 1.0f;
    const int idle = c.AddState("Idle", Pose(0.0f));
    const int walk = c.AddState("Walk", SpineClip({{0.0f, 0.0f}, {1.0f, 40.0f}, {2.0f, 0.0f}}));
    c.State(walk).speedParameter = "Speed";
    c.AddTransition(idle, "Walk").conditions.push_back({AnimatorConditionMode::If, "IsMoving", 0.0f});
    c.AddTransition(walk, "Idle").conditions.push_back({AnimatorConditionMode::IfNot, "IsMoving", 0.0f});
    animator->SetController(&c);

    animator->SetBool("IsMoving", true);
    Run(0.5f);
    EXPECT_TRUE(InState("Walk"));
    float lastTime = animator->GetCurrentStateInfo().normalizedTime;
    for (int i = 0; i < 120; ++i) {  // two seconds: the state holds and keeps its time running
        animator->Evaluate(kFrame);
        ASSERT_TRUE(InState("Walk") && !animator->IsInTransition()) << "frame " << i;
        // The clip is 2 s long, so these frames cross its end; normalizedTime must go on past 1
        // and not wrap with the loop.
        ASSERT_GT(animator->GetCurrentStateInfo().normalizedTime, lastTime);
        lastTime = animator->GetCurrentStateInfo().normalizedTime;
    }

    animator->SetFloat("Speed", 2.0f);
    const float before = animator->GetCurrentStateInfo().normalizedTime;
    animator->Evaluate(0.5f);
    EXPECT_NEAR(animator->GetCurrentStateInfo().normalizedTime - before, 0.5f, 1e-4f);  // 1 s of a 2 s clip

    animator->SetBool("IsMoving", false);
    Run(0.5f);
    EXPECT_TRUE(InState("Idle"));
}

TEST_F(AnimatorTest, TransitionBlendsOverItsDuration) {
    auto& c = NewController();
    c.AddParameter("Go", AnimatorParameterType::Bool);
    const int a = c.AddState("A", Pose(0.0f));
    c.AddState("B", Pose(80.0f));
    auto& t = c.AddTransition(a, "B");
    t.conditions.push_back({AnimatorConditionMode::If, "Go", 0.0f});
    t.duration = 0.5f;
    animator->SetController(&c);
    animator->Evaluate(kFrame);

    animator->SetBool("Go", true);
    // The step that fires the transition starts it at progress 0 and does not count its own time
    // towards the blend, so the yaw is still A's.
    animator->Evaluate(kFrame);  // the blend starts
    EXPECT_NEAR(SpineYaw(), 0.0f, 1e-3f);
    animator->Evaluate(0.25f);
    EXPECT_NEAR(animator->TransitionProgress(), 0.5f, 1e-4f);
    EXPECT_NEAR(SpineYaw(), 40.0f, 1e-2f);
    animator->Evaluate(0.25f);
    EXPECT_FALSE(animator->IsInTransition());
    EXPECT_TRUE(InState("B"));
    EXPECT_NEAR(SpineYaw(), 80.0f, 1e-2f);
}

TEST_F(AnimatorTest, AnyStateTransitionInterruptsABlendWithoutAJump) {
    auto& c = NewController();
    c.AddParameter("Go", AnimatorParameterType::Bool);
    c.AddParameter("Dead", AnimatorParameterType::Bool);
    const int a = c.AddState("A", Pose(0.0f));
    c.AddState("B", Pose(80.0f));
    c.AddState("Death", Pose(-80.0f, 1.0f, false));
    auto& t = c.AddTransition(a, "B");
    t.conditions.push_back({AnimatorConditionMode::If, "Go", 0.0f});
    t.duration = 1.0f;
    // Has no source state, so it can fire from any state and also in the middle of the blend from
    // A to B.
    auto& death = c.AddAnyStateTransition("Death");
    death.conditions.push_back({AnimatorConditionMode::If, "Dead", 0.0f});
    death.duration = 1.0f;
    animator->SetController(&c);
    animator->SetBool("Go", true);
    animator->Evaluate(kFrame);
    animator->Evaluate(0.5f);
    const Quaternion halfway = spine->GetLocalRotation();
    EXPECT_NEAR(SpineYaw(), 40.0f, 1e-2f);

    animator->SetBool("Dead", true);
    // The step is tiny so that the new blend has hardly moved; falling back to A or B would be 40
    // degrees off.
    animator->Evaluate(1e-4f);  // the interruption starts from the pose reached, not from A or B
    EXPECT_LT(DegreesBetween(spine->GetLocalRotation(), halfway), 0.1f);
    EXPECT_TRUE(animator->GetNextStateInfo().IsName("Death"));
    Run(1.5f);
    EXPECT_TRUE(InState("Death"));  // and it is not restarted while the bool stays set
    EXPECT_FALSE(animator->IsInTransition());
    EXPECT_NEAR(DegreesBetween(spine->GetLocalRotation(), Yaw(-80.0f)), 0.0f, 1e-2f);
}

TEST_F(AnimatorTest, OverrideReplacesAClipInPlace) {
    auto& c = NewController();
    AnimationClip* physicsWalk = SpineClip({{0.0f, 0.0f}, {2.0f, 20.0f}});
    AnimationClip* kinematicWalk = SpineClip({{0.0f, 0.0f}, {2.0f, 60.0f}});
    c.AddState("Walk", physicsWalk);
    animator->SetController(&c);
    Run(1.0f, 0.25f);
    EXPECT_NEAR(SpineYaw(), 10.0f, 1e-2f);

    // Wrapped at run time, as the walker does when it starts.
    auto* overrides = &AnimatorOverrideController::Create(animator->GetController());
    animator->SetOverrideController(overrides);
    // Set after the override controller is in use, so the animator has to notice the change while
    // the state plays.
    overrides->SetOverride(physicsWalk, kinematicWalk);
    animator->Evaluate(0.25f);
    // Same state, same time (1.25 s), other clip.
    EXPECT_TRUE(animator->GetCurrentStateInfo().IsName("Walk"));
    EXPECT_EQ(animator->CurrentClip(), kinematicWalk);
    // 1.25 / 2 * 60 = 37.5; a state restarted by the swap would show 7.5 after its one step.
    EXPECT_NEAR(SpineYaw(), 37.5f, 1e-2f);

    // A null replacement takes the override away again. Time is then 1.5 s, which gives 15 degrees
    // in the first clip.
    overrides->SetOverride(physicsWalk, nullptr);
    animator->Evaluate(0.25f);
    EXPECT_EQ(animator->CurrentClip(), physicsWalk);
    EXPECT_NEAR(SpineYaw(), 15.0f, 1e-2f);
}

TEST_F(AnimatorTest, EventFiresOncePerPassOfItsTime) {
    auto& recorder = root->AddComponent<EventRecorder>();
    AnimationClip* loop = Pose(0.0f, 1.0f, true);
    AnimationEvent start, hit;
    start.time = 0.0f;
    start.function = "Step";
    start.stringParameter = "left";
    hit.time = 0.5f;
    hit.function = "Hit";
    loop->AddEvent(start);
    loop->AddEvent(hit);
    auto& c = NewController();
    c.AddState("Loop", loop);
    animator->SetController(&c);

    // 0.125 is exact in binary, so the steps land right on 1, 2 and 3, and an event lying exactly
    // on the end of a step counts as passed.
    Run(3.0f, 0.125f);  // time 0 to 3: the start passes at 0, 1, 2 and 3, the hit at 0.5, 1.5, 2.5
    EXPECT_EQ(recorder.Count("Step:left"), 4);
    EXPECT_EQ(recorder.Count("Hit"), 3);

    recorder.calls.clear();
    // Goes from 3 to 5. The start event at 3 has already fired and must not come again, which
    // leaves 4 and 5, with hits at 3.5 and 4.5.
    animator->Evaluate(2.0f);  // one long frame passes each time twice
    EXPECT_EQ(recorder.Count("Step:left"), 2);
    EXPECT_EQ(recorder.Count("Hit"), 2);
}

TEST_F(AnimatorTest, RigBonesThatAreMissingAndEventsNobodyReceivesAreReported) {
    rig->SetBone(HumanBone::Head, "Hips/Spine/Neck/Head");  // the figure has no neck
    AnimationClip* loop = Pose(0.0f, 0.5f, true);
    AnimationEvent lost;
    lost.function = "Nobody";
    loop->AddEvent(lost);
    auto& c = NewController();
    c.AddState("Loop", loop);
    const LogCapture log(LogLevel::Warning);
    animator->SetController(&c);
    // The rig was given another bone above, so the bones have to be looked up again.
    animator->Rebind();
    Run(2.0f, 0.1f);  // four passes of the event
    const auto warnings = log.Messages();
    EXPECT_EQ(animator->GetBoneTransform(HumanBone::Head), nullptr);
    EXPECT_EQ(animator->GetBoneTransform(HumanBone::Spine), spine);  // the rest of the rig still plays
    // One for the bone and one for the event, though the event passes four times: each is reported
    // once.
    ASSERT_EQ(warnings.size(), 2u);
    EXPECT_NE(warnings[0].find("maps Head to 'Hips/Spine/Neck/Head', which does not exist"), std::string::npos)
        << warnings[0];
    EXPECT_NE(warnings[1].find("no component receives the animation event 'Nobody'"), std::string::npos)
        << warnings[1];
}

TEST_F(AnimatorTest, EventOfAClipThatDoesNotLoopFiresOnce) {
    auto& recorder = root->AddComponent<EventRecorder>();
    AnimationClip* attack = Pose(0.0f, 1.0f, false);
    AnimationEvent amount, end;
    amount.time = 0.6f;
    amount.function = "Amount";
    amount.floatParameter = 7.0f;
    end.time = 1.0f;
    end.function = "Hit";
    attack->AddEvent(amount);
    attack->AddEvent(end);
    auto& c = NewController();
    c.AddState("Attack", attack);
    animator->SetController(&c);
    // Runs two more seconds after the clip's end: the event lying right on the end must fire, and
    // holding there must not fire it again.
    Run(3.0f, 0.1f);
    EXPECT_EQ(recorder.calls, (std::vector<std::string>{"Amount:7", "Hit"}));
}

TEST_F(AnimatorTest, StateBehaviourSeesEnterUpdateExitInOrder) {
    std::vector<std::string> journal;
    auto& c = NewController();
    c.AddParameter("Next", AnimatorParameterType::Trigger);
    for (const char* name : {"A", "B", "C"}) {
        const int s = c.AddState(name, Pose(0.0f));
        c.State(s).behaviours.push_back(std::make_unique<JournalBehaviour>(&journal, name));
    }
    auto& ab = c.AddTransition(0, "B");
    ab.conditions.push_back({AnimatorConditionMode::If, "Next", 0.0f});
    // 0.09 s is 5.4 frames, so the blend ends well inside a frame and rounding cannot shift it to
    // the next.
    ab.duration = 0.09f;
    auto& bc = c.AddTransition(1, "C");
    bc.conditions.push_back({AnimatorConditionMode::If, "Next", 0.0f});
    bc.duration = 0.0f;
    animator->SetController(&c);

    // One line per frame of what the behaviours heard; repeated lines collapse.
    std::vector<std::string> frames;
    auto frame = [&] {
        // Cleared first, so a line holds only what this step caused. Create shows up in the first
        // line because the behaviours are created in the first Evaluate and not in SetController.
        journal.clear();
        animator->Evaluate(kFrame);
        std::string line;
        for (const auto& j : journal) line += (line.empty() ? "" : ", ") + j;
        if (frames.empty() || frames.back() != line) frames.push_back(line);
    };
    for (int i = 0; i < 3; ++i) frame();
    animator->SetTrigger("Next");
    for (int i = 0; i < 10; ++i) frame();  // a blend of A into B over 0.09 s, then B alone
    animator->SetTrigger("Next");
    for (int i = 0; i < 3; ++i) frame();  // B switches to C at once
    // In a blend the new state enters before either updates, and the old one is updated until its
    // exit, which comes before the new state's update. A cut has no step in which both update.
    EXPECT_EQ(frames, (std::vector<std::string>{
                          "Create A, Create B, Create C, Enter A, Update A",
                          "Update A",
                          "Enter B, Update A, Update B",
                          "Update A, Update B",
                          "Exit A, Update B",
                          "Update B",
                          "Exit B, Enter C, Update C",
                          "Update C",
                      }));
}

TEST_F(AnimatorTest, PlayAndCrossFadeJumpToAState) {
    auto& c = NewController();
    c.AddState("A", Pose(0.0f));
    c.AddState("B", SpineClip({{0.0f, 0.0f}, {1.0f, 80.0f}}));
    animator->SetController(&c);
    animator->Evaluate(kFrame);
    animator->Play("B", 0.5f);
    // A step of zero applies the jump to the pose without moving time on, so the yaw is that of
    // the clip's middle.
    animator->Evaluate(0.0f);
    EXPECT_TRUE(InState("B"));
    EXPECT_NEAR(SpineYaw(), 40.0f, 1e-2f);
    animator->CrossFade("A", 0.2f);
    // CrossFade has set the blend up already, so the whole step counts: 0.1 of 0.2 s is half.
    animator->Evaluate(0.1f);
    EXPECT_TRUE(animator->GetNextStateInfo().IsName("A"));
    EXPECT_NEAR(animator->TransitionProgress(), 0.5f, 1e-4f);
}

TEST_F(AnimatorTest, WrongParametersWarnOnceAndChangeNothing) {
    auto& c = NewController();
    c.AddParameter("Flag", AnimatorParameterType::Bool);
    c.AddState("A", Pose(0.0f));
    animator->SetController(&c);
    const LogCapture warnings(LogLevel::Warning);
    for (int i = 0; i < 3; ++i) {
        animator->SetFloat("Missing", 1.0f);
        animator->SetFloat("Flag", 1.0f);  // a bool, not a float
    }
    // Six wrong calls leave two warnings, one for each parameter.
    EXPECT_EQ(warnings.Lines().size(), 2u) << warnings.All();
    EXPECT_FALSE(animator->GetBool("Flag"));
    EXPECT_EQ(animator->GetFloat("Missing"), 0.0f);
    EXPECT_FALSE(animator->HasParameter(AnimationHash("Missing")));
}

TEST_F(AnimatorTest, BrokenTransitionsAreReportedAndNeverFire) {
    auto& c = NewController();
    c.AddParameter("Go", AnimatorParameterType::Bool);
    const int a = c.AddState("A", Pose(0.0f));
    c.AddState("B", Pose(10.0f));
    c.AddTransition(a, "Nowhere").conditions.push_back({AnimatorConditionMode::If, "Go", 0.0f});
    c.AddTransition(a, "B").conditions.push_back({AnimatorConditionMode::If, "Unknown", 0.0f});
    c.AddTransition(a, "B");  // neither conditions nor exit time
    const LogCapture log(LogLevel::Warning);
    animator->SetController(&c);
    // Makes the first transition's condition true, so only its unknown destination keeps it from
    // firing.
    animator->SetBool("Go", true);
    Run(0.5f);
    const auto warnings = log.Messages();
    EXPECT_TRUE(InState("A"));
    // One per broken transition, in the order they were added, and not repeated over the frames of
    // Run.
    ASSERT_EQ(warnings.size(), 3u);
    EXPECT_NE(warnings[0].find("unknown state 'Nowhere'"), std::string::npos) << warnings[0];
    EXPECT_NE(warnings[1].find("unknown parameter 'Unknown'"), std::string::npos) << warnings[1];
    EXPECT_NE(warnings[2].find("neither conditions nor an exit time"), std::string::npos) << warnings[2];
}

}  // namespace
}  // namespace tether::test
