/*
 * Plays tweens that are authored as data, inline, in assets or in JSON, through runner components
 * and checks where the target transform ends up. MoveTween builds the data around one
 * PositionModule, and MakeRunner puts it on a host whose blackboard points at the fixture's
 * target. A run turns the data into a live tween, Step advances time by the given seconds, and the
 * assertions compare the transform with hand-computed values. Those values assume linear easing,
 * so half the duration gives half the distance.
 */
#include <nlohmann/json.hpp>

#include "engine/reflect/Serializer.h"
#include "tests/tweening/TweeningTest.h"
#include "tweening/PositionModule.h"
#include "tweening/ScaleModule.h"
#include "tweening/TweenRunner.h"
#include "tweening/TweenSequenceRunner.h"
#include "tweening/TweeningExt.h"

namespace tether {

// Module types with broken bindings, as a game could author them by mistake.
class MisboundModule final : public TweenModule<MisboundModule> {
    TETHER_TYPE(MisboundModule, ITweenModule)

public:
    bool RelativeValues() const override { return false; }
    void OnUpdate(float) override {}
    void CopyValuesTo(MisboundModule& to) const override { to._target = _target; }
    Ref<Transform> _target;
    Ref<GameObject> _wrongKind;

protected:
    void Activate() override {}
};

// The two bindings fail at different moments. "nope" matches no blackboard field, so it is
// reported and dropped while the usages are gathered. "transformTarget" does exist, so that usage
// is kept, and the mismatch between a Transform and a GameObject reference shows up when it is
// applied.
TETHER_REGISTER(MisboundModule) {
    type.Field("_target", &MisboundModule::_target, BindBlackboardFieldAttribute{"nope"}.Tags())
        .Field("_wrongKind", &MisboundModule::_wrongKind, BindBlackboardFieldAttribute{"transformTarget"}.Tags());
}

namespace test {
namespace {

// Compares component by component with a tolerance, as interpolated floats need not hit the
// expected value exactly.
void ExpectNear(const Vector3& a, const Vector3& b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
}

// An inline tween moving its blackboard's transform target to `to` in one second.
InlineTween MoveTween(const Vector3& to, LoopType loop = LoopType::None) {
    BaseTweenData data;
    data.duration = 1.0f;
    data.loopType = loop;
    InlineTween tween(data);
    // Sequence runners leave out entries whose flag is off, so entries built here take part until
    // a test turns one off.
    tween.SetEnabledInSequence(true);
    auto prototype = std::make_unique<PositionModule>();
    prototype->SetVector(to);
    tween.AddModule(std::move(prototype));
    return tween;
}

class AuthoredTweenTest : public TweeningTest {
protected:
    // Takes the tween by value and moves it into the runner, so a caller's own tween stays
    // untouched unless it is moved in. The returned reference is to a component owned by its host
    // object. Calling this twice in a test gives two runners that drive the same target.
    TweenRunner& MakeRunner(InlineTween tween) {
        GameObject& host = GameObject::Create("runner");
        host.SetActive(false);  // configure before it wakes
        TweenRunner& runner = host.AddComponent<TweenRunner>();
        runner.GetInlineTween() = std::move(tween);
        runner.GetBlackboard().transformTarget = &target;
        // Activation comes last: the runner wakes with its tween and blackboard already in place.
        // Tests that change the tween source after this call ForceInit to have the change taken
        // up.
        host.SetActive(true);
        return runner;
    }
    // A new target for each test, starting at the origin with unit scale. Tests that never call
    // SetPosition rely on that start for their expected values.
    Transform& target = GameObject::Create("target").GetTransform();
};

TEST_F(AuthoredTweenTest, BlackboardBindsTheModuleTemplateToTheSceneTarget) {
    TweenRunner& runner = MakeRunner(MoveTween({0, 4, 0}));
    runner.Run();
    Step(0.5f);
    // Half of the one-second duration covers half of the four units: 4 * 0.5 = 2.
    ExpectNear(target.GetPosition(), {0, 2, 0});
    // The prototype itself stays unbound; only the pooled copy got the target.
    const auto& usages = Blackboard::GetUsages(PositionModule::StaticType());
    // An assertion that ends the test here, because the checks below index up to element 2. The
    // order of the usages is part of what is checked.
    ASSERT_EQ(usages.size(), 3u);
    EXPECT_EQ(usages[0].blackboardField->name, "positionSource");
    EXPECT_EQ(usages[1].blackboardField->name, "transformTarget");
    // This string has to equal the registered field name letter for letter, unusual spelling
    // included.
    EXPECT_EQ(usages[1].targetField->name, "_transfromTarget");
    EXPECT_EQ(usages[2].blackboardField->name, "rigidbodyTarget");
}

TEST_F(AuthoredTweenTest, BrokenBindingsAreReportedAndWrongKindsRaise) {
    // Gathering the usages is what logs the error counted next, so this call has to come first.
    const auto usages = Blackboard::GetUsages(MisboundModule::StaticType());
    EXPECT_EQ(CountErrors("TWEENING: Field _target in type MisboundModule refrencing non-existing blackboard field \"nope\""),
              1);
    ASSERT_EQ(usages.size(), 1u);  // the missing one is skipped
    MisboundModule module;
    Blackboard blackboard;
    // The usage that survived is the one for _wrongKind; applying it raises instead of leaving the
    // field silently unset.
    EXPECT_THROW(usages[0].Apply(blackboard, module), std::logic_error);
}

TEST_F(AuthoredTweenTest, DisablingARunnerStopsSilentlyAndResetsTheTargets) {
    TweenRunner& runner = MakeRunner(MoveTween({0, 4, 0}));
    int completes = 0;
    runner.TweenCompleted().Subscribe([&](ITween&) { ++completes; });
    // Starting away from the origin lets the test tell a reset to the starting position from a
    // reset to zero.
    target.SetPosition({1, 0, 0});
    runner.Run();
    Step(0.5f);
    runner.GetGameObject().SetActive(false);
    ExpectNear(target.GetPosition(), {1, 0, 0});
    // Steps well past the end of the one-second tween: had it merely been paused or left running,
    // it would have completed by now.
    Step(1.0f);
    EXPECT_EQ(completes, 0);
    EXPECT_EQ(Engine().RunningCount(), 0);
}

TEST_F(AuthoredTweenTest, RunFlagsDecideWhetherAnEarlierTweenKeepsRunning) {
    TweenRunner& runner = MakeRunner(MoveTween({0, 4, 0}));
    runner.Run();
    runner.Run();
    EXPECT_EQ(Engine().RunningCount(), 2);
    // A zero step lets the engine process its list of tweens without moving time forward.
    Step(0.0f);
    // With both flags a run first stops the earlier tween and then plays a new one. Two were
    // running, one leaves and one joins, so the count stays at 2; without the stop it would be 3.
    runner.SetOnRunBehaviour(AutoBehaviour::Stop | AutoBehaviour::Play);
    runner.Run();
    Step(0.0f);  // the stopped one leaves
    EXPECT_EQ(Engine().RunningCount(), 2);
}

TEST_F(AuthoredTweenTest, ConstructTweenAndCompleteJumpsToTheEnd) {
    TweenRunner& runner = MakeRunner(MoveTween({3, 0, 0}));
    int completes = 0;
    runner.TweenCompleted().Subscribe([&](ITween&) { ++completes; });
    ITweenHandle handle;
    TweeningExtentions::ConstructTweenAndComplete(runner, handle);
    // No Step has run yet, so the target got here through completion alone.
    ExpectNear(target.GetPosition(), {3, 0, 0});
    EXPECT_TRUE(handle.Value()->Stopped());
    EXPECT_EQ(completes, 0);  // built by ConstructTween: the runner does not forward its callbacks

    // An endless loop only ends its current loop and keeps running.
    TweenRunner& looping = MakeRunner(MoveTween({0, 0, 5}, LoopType::Repeat));
    ITweenHandle loopHandle;
    TweeningExtentions::ConstructTweenAndComplete(looping, loopHandle);
    ASSERT_TRUE(loopHandle.IsAlive());
    EXPECT_FALSE(loopHandle.Value()->Stopped());
    Step(0.5f);
    EXPECT_TRUE(loopHandle.IsAlive());

    // Constructing again completes the previous tween first; endless, it keeps running.
    ITweenHandle previous = loopHandle;
    // Read before constructing again, because completing the endless tween ends its current loop
    // and raises this count by one.
    const int loops = static_cast<Tween*>(previous.Value())->CurrentLoopCount();
    TweeningExtentions::ConstructTweenAndPush(looping, loopHandle);
    EXPECT_EQ(static_cast<Tween*>(previous.Value())->CurrentLoopCount(), loops + 1);
    EXPECT_NE(previous.Value(), loopHandle.Value());
    // The two are the old looping tween and its successor; the tween from the first runner has
    // stopped and left.
    EXPECT_EQ(Engine().RunningCount(), 2);
}

TEST_F(AuthoredTweenTest, ConstructTweenAndCompleteFiresTheTweensOwnCallbacksOnce) {
    TweenRunner& runner = MakeRunner(MoveTween({3, 0, 0}));
    ITweenHandle handle;
    TweeningExtentions::ConstructTween(runner, handle);
    int completes = 0;
    // The callback is attached between construction and Push, so it is in place before anything
    // can complete the tween. The second CompleteIfAlive must not fire it again.
    handle.AddOnCompleteIfAlive([&](ITween&) { ++completes; });
    handle.Push();
    handle.CompleteIfAlive();
    handle.CompleteIfAlive();
    EXPECT_EQ(completes, 1);
}

TEST_F(AuthoredTweenTest, SequenceRunnerLeavesOutDisabledEntries) {
    GameObject& host = GameObject::Create("sequence");
    host.SetActive(false);
    TweenSequenceRunner& runner = host.AddComponent<TweenSequenceRunner>();
    runner.SetSourceType(TweenSequenceRunner::TweenSourceType::InlineTween);
    runner.SetSequenceMode(SequenceMode::Sequential);
    // Clearing first makes the list exactly the three entries added below, so index 1 is the
    // middle one.
    runner.InlineTweens().clear();
    runner.InlineTweens().push_back(MoveTween({1, 0, 0}));
    runner.InlineTweens().push_back(MoveTween({2, 0, 0}));
    runner.InlineTweens().push_back(MoveTween({3, 0, 0}));
    // Set on the stored entry after the last push_back. A copied InlineTween comes out enabled, as
    // InlineTweenCopiesItsModulesAndReadsFromJson checks, so a flag set earlier would be lost if
    // growing the vector copied its entries.
    runner.InlineTweens()[1].SetEnabledInSequence(false);
    runner.GetBlackboard().transformTarget = &target;
    host.SetActive(true);

    ITweenHandle handle = runner.ConstructTween();
    auto* sequence = dynamic_cast<TweenSequence*>(handle.Value());
    ASSERT_NE(sequence, nullptr);
    ASSERT_EQ(sequence->Tweens().size(), 2u);
    runner.Run();
    // Two entries of one second need two seconds; the extra steps leave room for the hand-over
    // between them. The end is x = 3 and not 1 + 3 = 4, because the vector is an absolute position
    // here.
    for (int i = 0; i < 4; ++i) Step(1.0f);
    ExpectNear(target.GetPosition(), {3, 0, 0});
}

TEST_F(AuthoredTweenTest, SequenceRunnerWithoutEnabledEntriesRaisesOnPlay) {
    GameObject& host = GameObject::Create("sequence");
    TweenSequenceRunner& runner = host.AddComponent<TweenSequenceRunner>();
    runner.SetSourceType(TweenSequenceRunner::TweenSourceType::TweenObjects);
    // The host was active from the start, so the source type was set on a runner already awake and
    // is applied by this call. No tween objects were added, which leaves the sequence empty.
    TweenSequenceRunner::ForceInit(runner);
    EXPECT_THROW(runner.Run(), std::logic_error);
}

TEST_F(AuthoredTweenTest, RunnerPlaysATweenAssetWithItsOwnOrTheOverriddenTiming) {
    TweenObject asset;
    asset.GetInlineTween() = MoveTween({0, 0, 8});
    // Replaces the one second from MoveTween, so the check below can tell the asset's timing from
    // that default: 8 * 1/4 = 2.
    asset.GetInlineTween().BaseData().duration = 4.0f;
    TweenRunner& runner = MakeRunner(InlineTween());
    runner.SetSourceType(TweenRunner::TweenSource::TweenObject);
    runner.SetTweenObject(&asset);
    TweenRunner::ForceInit(runner);
    int played = 0;
    runner.TweenPlayed().Subscribe([&](ITween&) { ++played; });

    runner.Run();
    Step(1.0f);
    ExpectNear(target.GetPosition(), {0, 0, 2});  // the asset's 4 s
    ITween* alive = nullptr;
    EXPECT_TRUE(TweenRunner::TryGetAliveTween(runner, alive));
    // Puts the target back at the origin, so the second run covers the same eight units: 8 * 1/2 =
    // 4 after one second.
    runner.StopAndReset();
    ExpectNear(target.GetPosition(), {0, 0, 0});

    runner.SetOverrideBaseData(true);
    runner.OverridedBaseData().duration = 2.0f;
    TweenRunner::ForceRun(runner);
    Step(1.0f);
    ExpectNear(target.GetPosition(), {0, 0, 4});  // the runner's 2 s
    EXPECT_EQ(played, 2);
}

TEST_F(AuthoredTweenTest, SequenceRunnerPlaysASequenceAssetInItsMode) {
    TweenSequenceObject asset;
    asset.SetMode(SequenceMode::Parallel);
    asset.InlineTweens().clear();
    asset.InlineTweens().push_back(MoveTween({2, 0, 0}));
    InlineTween scale;
    // Twice as long as the move. After one second the move is done, while the scale is halfway
    // from 1 to 3, at 2. The sequence completes with its longest entry, at two seconds.
    scale.BaseData().duration = 2.0f;
    auto prototype = std::make_unique<ScaleModule>();
    prototype->SetScale({3, 3, 3});
    scale.AddModule(std::move(prototype));
    asset.InlineTweens().push_back(std::move(scale));

    GameObject& host = GameObject::Create("sequence");
    TweenSequenceRunner& runner = host.AddComponent<TweenSequenceRunner>();
    runner.SetSourceType(TweenSequenceRunner::TweenSourceType::SequenceObject);
    runner.SetTweenSequenceObject(&asset);
    runner.GetBlackboard().transformTarget = &target;
    TweenSequenceRunner::ForceInit(runner);
    int completes = 0;
    runner.TweenCompleted().Subscribe([&](ITween&) { ++completes; });
    runner.Run();
    Step(1.0f);
    ExpectNear(target.GetPosition(), {2, 0, 0});
    ExpectNear(target.GetLocalScale(), {2, 2, 2});  // both run side by side
    EXPECT_EQ(completes, 0);
    Step(1.0f);
    EXPECT_EQ(completes, 1);
}

TEST_F(AuthoredTweenTest, TweenAssetLoadsFromAContentFileAndPlays) {
    TweenObject* asset = LoadContent<TweenObject>("tweens/Rise.json", R"({
        "type": "TweenObject",
        "_inlineTween": {
            "_baseData": {"duration": 2.0},
            "_tweenModules": [{"type": "PositionModule", "_vector": [0, 6, 0], "_relativeValues": true}]
        }
    })");
    ASSERT_NE(asset, nullptr);
    TweenRunner& runner = MakeRunner(InlineTween());
    runner.SetSourceType(TweenRunner::TweenSource::TweenObject);
    runner.SetTweenObject(asset);
    TweenRunner::ForceInit(runner);
    // Set before Run because the module is relative and adds to the position it starts from: 1 + 6
    // * 1/2 = 4 on y, with x and z unchanged.
    target.SetPosition({1, 1, 1});
    runner.Run();
    Step(1.0f);
    ExpectNear(target.GetPosition(), {1, 4, 1});
    EXPECT_TRUE(errors.Empty()) << errors.All();
}

TEST_F(AuthoredTweenTest, InlineTweenCopiesItsModulesAndReadsFromJson) {
    InlineTween original = MoveTween({0, 1, 0});
    original.SetEnabledInSequence(false);
    InlineTween copy(original);
    // The flag is not carried over by copying: the original is off, the copy is on.
    EXPECT_TRUE(copy.EnabledInSequence());
    ASSERT_EQ(copy.Modules().size(), 1u);
    // Copying clones the modules, so the two tweens never share one and changing a module in the
    // copy leaves the original alone.
    EXPECT_NE(copy.Modules()[0].get(), original.Modules()[0].get());

    const nlohmann::json json = nlohmann::json::parse(R"({
        "_enabledInSequence": true,
        "_baseData": {"duration": 2.0, "delay": 0.5, "ease": {"_funcPresetIndex": 3}, "loopType": 2},
        "_tweenModules": [{"type": "ScaleModule", "_scale": [2, 2, 2], "_relativeValues": true}]
    })");
    SerializeContext ctx("test");
    InlineTween loaded;
    Serializer<InlineTween>::Read(json, loaded, ctx);
    EXPECT_FALSE(ctx.HasErrors()) << (ctx.HasErrors() ? ctx.Errors()[0] : "");
    EXPECT_EQ(loaded.BaseData().duration, 2.0f);
    // The JSON stores the loop type as the number 2, so renumbering LoopType would change what
    // existing content means. The ease preset is stored by index in the same way.
    EXPECT_EQ(loaded.BaseData().loopType, LoopType::Repeat);
    EXPECT_EQ(loaded.BaseData().ease.PresetIndex(), 3);
    ASSERT_EQ(loaded.Modules().size(), 1u);
    EXPECT_TRUE(loaded.Modules()[0]->RelativeValues());
}

}  // namespace
}  // namespace test
}  // namespace tether
