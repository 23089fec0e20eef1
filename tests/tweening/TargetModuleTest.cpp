// The modules whose targets are the renderer, the UI and paths: ColorModule, BlendShapeModule
// and PathModule, driven by tweens and built from authored tweens with blackboards.
#include <functional>
#include <string>
#include <vector>

#include "engine/math/Rotation.h"
#include "engine/paths/PathComponent.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/ui/Image.h"
#include "tests/tweening/TweeningTest.h"
#include "tweening/BlendShapeModule.h"
#include "tweening/ColorModule.h"
#include "tweening/PathModule.h"
#include "tweening/TweenHandle.h"
#include "tweening/TweenObject.h"
#include "tweening/TweenRunner.h"

namespace tether::test {
namespace {

// Compares channel by channel, so a failure shows which one differs. The checks are non-fatal, and
// `what` names the case when a table-driven test calls this in a loop.
void ExpectNear(const Color& a, const Color& b, const std::string& what = "") {
    EXPECT_NEAR(a.r, b.r, 1e-4f) << what;
    EXPECT_NEAR(a.g, b.g, 1e-4f) << what;
    EXPECT_NEAR(a.b, b.b, 1e-4f) << what;
    EXPECT_NEAR(a.a, b.a, 1e-4f) << what;
}

void ExpectNear(const Vector3& a, const Vector3& b, const std::string& what = "") {
    EXPECT_NEAR(a.x, b.x, 1e-4f) << what;
    EXPECT_NEAR(a.y, b.y, 1e-4f) << what;
    EXPECT_NEAR(a.z, b.z, 1e-4f) << what;
}

// Gives the tests small targets whose expected values can be worked out by hand: two flat
// materials, a mesh with two blend shapes and paths made of straight legs. Time is driven either
// through the engine with Step or, through Bound, by handing a progress value straight to a
// module.
class TargetModuleTest : public TweeningTest {
protected:
    TargetModuleTest() {
        _shapes.SetVertices({{0, 0, 0}, {0, 1, 0}});
        _shapes.SetNormals({{0, 0, -1}, {0, 0, -1}});
        _shapes.SetTriangles({});
        // Exactly two shapes, so 0 and 1 are the valid indexes and 2 is the first invalid one. The
        // index test depends on this count.
        _shapes.AddBlendShape(BlendShape{"Open", {{0, 0, 0}, {0, 0, 1}}, {}});
        _shapes.AddBlendShape(BlendShape{"Wide", {{1, 0, 0}, {0, 0, 0}}, {}});
    }

    // The list may be empty, which the index test uses, and several renderers may be given the
    // same material to show which changes leak from one to the other.
    MeshRenderer& Renderer(const char* name, std::vector<Ref<Material>> materials) {
        MeshRenderer& r = GameObject::Create(name).AddComponent<MeshRenderer>();
        r.SetSharedMaterials(std::move(materials));
        return r;
    }
    // `weight0` becomes the start value of a tween on shape 0. Shape 1 is left alone here, so a
    // test that watches it sets it itself. The faces of one test share the fixture's mesh.
    SkinnedMeshRenderer& Skinned(float weight0 = 0.0f) {
        SkinnedMeshRenderer& r = GameObject::Create("face").AddComponent<SkinnedMeshRenderer>();
        r.SetMesh(&_shapes);
        r.SetBlendShapeWeight(0, weight0);
        return r;
    }
    // Straight from point to point, so positions along it are easy to tell.
    PathComponent& Path(std::vector<Vector3> points, bool closed = false) {
        PathComponent& path = GameObject::Create("path").AddComponent<PathComponent>();
        path.SetLocalPoints(std::move(points));
        path.SetClosed(closed);
        // New paths use automatic, curved controls. Without this line the legs would bend and the
        // hand-computed lengths and directions would no longer hold.
        path.SetControls(BezierPath::Controls::Straight);
        return path;
    }
    // A pushed one-second tween holding `module`, for driving it by progress directly.
    ITweenModule& Bound(TweenModulePtr<> module) {
        // Calling OnUpdate on the returned module bypasses the tween's clock and ease, so a test
        // can pass exact progress, even below 0 or above 1. The reference points into the running
        // tween: a test that uses it should not step the engine through the full second, which
        // would complete the tween.
        _tweens.push_back(Tween::Create(1.0f).AddModule(std::move(module)));
        _tweens.back().Push(UpdateType::Update);
        return *_tweens.back().Value()->ModuleAt(0);
    }

    Material shared{Color(0.2f, 0.4f, 0.6f, 1.0f)};
    // Black, so that half-way to any colour is simply half of that colour's channels.
    Material second{Color(0.0f, 0.0f, 0.0f, 1.0f)};

private:
    Mesh _shapes;
    std::vector<TweenHandle> _tweens;
};

// Every kind of colour target, tweened half-way from what it shows to red at half alpha; each
// case also checks what must stay untouched.
TEST_F(TargetModuleTest, ColorModuleFadesEveryKindOfTarget) {
    const Color to(1.0f, 0.0f, 0.0f, 0.5f);
    // `make` and `shown` are functions so that they run when their case does. A renderer's own
    // material or property block only comes into being through the tween under test, and the start
    // colour has to be the one shown at that moment.
    struct Case {
        const char* name;
        std::function<TweenModulePtr<>()> make;
        std::function<Color()> shown;
        Color halfWay;
        Color end;
        std::function<void()> untouched;
    };
    MeshRenderer& sharing = Renderer("sharing", {&shared});
    MeshRenderer& other = Renderer("other", {&shared});
    Image& image = GameObject::Create("image").AddComponent<Image>();
    // Opaque blue: half-way to red at half alpha gives (0.5, 0, 0.5, 0.75).
    image.SetColor(Color(0.0f, 0.0f, 1.0f, 1.0f));
    CanvasGroup& group = GameObject::Create("group").AddComponent<CanvasGroup>();
    const Color sharedStart = shared.GetColor();
    // From (0.2, 0.4, 0.6, 1) to (1, 0, 0, 0.5), half-way is (0.6, 0.2, 0.3, 0.75). The three
    // renderer and material cases expect this same value, which holds only while `shared` is
    // unchanged.
    const Color halfFromShared = sharedStart + (to - sharedStart) * 0.5f;

    const std::vector<Case> cases = {
        {"graphic", [&] { return ColorModule::Get(image, to); }, [&] { return image.GetColor(); },
         Color(0.5f, 0.0f, 0.5f, 0.75f), to, [] {}},
        {"canvas group", [&] { return ColorModule::Get(group, 0.5f); }, [&] { return Color(0, 0, 0, group.Alpha()); },
         Color(0.0f, 0.0f, 0.0f, 0.75f), Color(0.0f, 0.0f, 0.0f, 0.5f), [] {}},
        {"renderer's own material", [&] { return ColorModule::Get(sharing, to); },
         [&] { return sharing.GetSharedMaterial()->GetColor(); }, halfFromShared, to,
         [&] {
             // Tweening a renderer's colour without a property name must give that renderer a
             // material of its own. Otherwise everything else drawn with `shared` would fade along
             // with it.
             EXPECT_NE(sharing.GetSharedMaterial(), &shared);
             ExpectNear(shared.GetColor(), sharedStart, "the shared material");
         }},
        {"property block", [&] { return ColorModule::Get(other, to, "_Color"); },
         [&] { return other.PropertyBlock(0)->GetColor("_Color"); }, halfFromShared, to,
         [&] {
             // The property-block form reaches the same colours without replacing the material, so
             // the renderer still points at `shared`. It uses a second renderer because the case
             // before has already swapped the material of `sharing`.
             EXPECT_EQ(other.GetSharedMaterial(), &shared);
             ExpectNear(shared.GetColor(), sharedStart, "the shared material");
         }},
        // Last: it changes the material the others start from.
        {"shared material", [&] { return ColorModule::Get(shared, to); }, [&] { return shared.GetColor(); },
         halfFromShared, to, [&] { EXPECT_EQ(other.GetSharedMaterial(), &shared); }},
    };
    // The cases run one after another in the same engine. The second half-second completes each
    // tween, so none is still writing when the next case starts.
    for (const Case& c : cases) {
        TweenHandle h = Tween::Create(1.0f).AddModule(c.make());
        h.Push(UpdateType::Update);
        Step(0.5f);
        ExpectNear(c.shown(), c.halfWay, c.name);
        c.untouched();
        Step(0.5f);
        ExpectNear(c.shown(), c.end, c.name);
    }
}

// Two targets where just the alpha may move. The group goes from 0.2 to 1, so a quarter of the way
// is 0.2 + 0.8 * 0.25 = 0.4, and its interactable flag must survive. The image fades from alpha 1
// to 0 and stands at 0.75.
TEST_F(TargetModuleTest, CanvasGroupsAndAlphaOnlyTweensKeepTheTint) {
    GameObject& panel = GameObject::Create("panel");
    CanvasGroup& group = panel.AddComponent<CanvasGroup>();
    group.SetAlpha(0.2f);
    group.SetInteractable(false);
    Image& image = GameObject::Create("icon").AddComponent<Image>();
    image.SetColor(Color(0.1f, 0.2f, 0.3f, 1.0f));

    Tween::Create(1.0f).AddModule(ColorModule::Get(group, 1.0f)).Push(UpdateType::Update);
    // The last argument limits the tween to alpha. The target's white is chosen to differ from the
    // icon's tint, so that any blending of the other channels would show.
    Tween::Create(1.0f).AddModule(ColorModule::Get(image, Color(1, 1, 1, 0), true)).Push(UpdateType::Update);
    Step(0.25f);
    EXPECT_NEAR(group.Alpha(), 0.4f, 1e-5f);
    EXPECT_FALSE(group.Interactable());
    ExpectNear(image.GetColor(), Color(0.1f, 0.2f, 0.3f, 0.75f));
}

TEST_F(TargetModuleTest, GradientsAreEvaluatedAtTheEasedProgress) {
    // Colour runs from black to white while alpha runs from 1 to 0, so the two can be told apart:
    // at 0.25 the gradient gives grey 0.25 with alpha 0.75.
    const Gradient fade({{Color::Black(), 0.0f}, {Color::White(), 1.0f}}, {{1.0f, 0.0f}, {0.0f, 1.0f}});
    Image& image = GameObject::Create("image").AddComponent<Image>();
    Image& alphaOnly = GameObject::Create("tinted").AddComponent<Image>();
    alphaOnly.SetColor(Color(0.0f, 1.0f, 0.0f, 1.0f));
    // Authored to override, the blackboard's gradient replaces the module's own.
    Image& overridden = GameObject::Create("overridden").AddComponent<Image>();
    ColorModule prototype;
    prototype.SetTargetType(ColorModule::TargetType::Graphic);
    // A constant red that must not appear in the result. If the override were ignored, the third
    // image would turn red instead of grey.
    prototype.SetGradient(Gradient({{Color::Red(), 0.0f}}, {}));
    prototype.SetOverrideColor(true);
    Blackboard blackboard;
    blackboard.graphicTarget = &overridden;
    blackboard.gradient = fade;
    TweenModulePtr<> bound = prototype.CopyPooled();
    // Binds the way authored tweens do: the usages registered for the module's type copy values
    // from the blackboard into the pooled copy, and the prototype stays as it was. This has to
    // happen before the module joins the tween, because it has no target until then.
    for (const BlackboardUsage& usage : Blackboard::GetUsages(ColorModule::StaticType())) usage.Apply(blackboard, *bound);

    Tween::Create(1.0f)
        .SetEase(&Easing::Quadratic::In)
        .AddModule(ColorModule::Get(image, fade))
        .AddModule(ColorModule::Get(alphaOnly, fade, true))
        .AddModule(std::move(bound))
        .Push(UpdateType::Update);
    Step(0.5f);  // eased 0.25
    ExpectNear(image.GetColor(), Color(0.25f, 0.25f, 0.25f, 0.75f));
    // The alpha-only form takes the gradient's 0.75 alpha and drops its grey, leaving the green
    // tint.
    ExpectNear(alphaOnly.GetColor(), Color(0.0f, 1.0f, 0.0f, 0.75f));
    ExpectNear(overridden.GetColor(), Color(0.25f, 0.25f, 0.25f, 0.75f));
}

TEST_F(TargetModuleTest, PropertyBlocksStartFromWhatIsShownAndKeepOtherOverrides) {
    // Two materials, with the tweens on index 1, so that a write to the wrong slot would show up
    // at index 0.
    MeshRenderer& r = Renderer("crate", {&shared, &second});
    MaterialPropertyBlock existing;
    // One colour that no tween touches and one that a tween starts from. The first shows that
    // writing a property keeps the rest of the block, the second that a value in the block wins
    // over the material as the start.
    existing.SetColor("_EmissionColor", Color(0.5f, 0.5f, 0.5f, 1.0f));
    existing.SetColor("_Tint", Color(0.0f, 1.0f, 0.0f, 1.0f));
    r.SetPropertyBlock(existing, 1);
    const Color to(1.0f, 1.0f, 1.0f, 1.0f);

    // Without the property in the block, the shared material's colour is the start.
    ITweenModule& colour = Bound(ColorModule::Get(r, to, "", 1));
    // A literal name selects the property-block form over the own-material one.
    ITweenModule& tint = Bound(ColorModule::Get(r, Color(0.0f, 0.0f, 1.0f, 1.0f), "_Tint", 1));
    // Both modules write into the same block of the same slot. The second write must build on the
    // first, not on a block remembered from before, or one of the two colours would be lost.
    colour.OnUpdate(0.5f);
    tint.OnUpdate(0.5f);
    const MaterialPropertyBlock* block = r.PropertyBlock(1);
    ASSERT_NE(block, nullptr);
    ExpectNear(block->GetColor("_Color"), Color(0.5f, 0.5f, 0.5f, 1.0f), "from the material's black");
    // Green (0, 1, 0) half-way to blue (0, 0, 1) is (0, 0.5, 0.5).
    ExpectNear(block->GetColor("_Tint"), Color(0.0f, 0.5f, 0.5f, 1.0f), "from the block's green");
    ExpectNear(block->GetColor("_EmissionColor"), Color(0.5f, 0.5f, 0.5f, 1.0f), "left as it was");
    EXPECT_FALSE(r.HasPropertyBlock(0));
    EXPECT_EQ(r.GetSharedMaterial(1), &second);
    ExpectNear(second.GetColor(), Color::Black(), "the shared material");
}

// Valid indexes run from 0 to one below the material count, with one exception: a renderer without
// materials still accepts index 0. So `two` takes 0 and 1, while `none` takes just 0.
TEST_F(TargetModuleTest, PropertyBlockMaterialIndexesOutsideTheRendererRaise) {
    MeshRenderer& two = Renderer("two", {&shared, &second});
    MeshRenderer& none = Renderer("none", {});
    struct Case {
        MeshRenderer* renderer;
        int index;
        bool raises;
    } const cases[] = {{&two, -1, true}, {&two, 2, true}, {&two, 1, false}, {&none, 0, false}, {&none, 1, true}};
    for (const Case& c : cases) {
        // The tween is built but never pushed, so the error has to come while it is being put
        // together, where the caller can still see which module was wrong.
        auto build = [&] { Tween::Create(1.0f).AddModule(ColorModule::Get(*c.renderer, Color::Red(), "_Color", c.index)); };
        if (c.raises) EXPECT_THROW(build(), std::out_of_range) << c.renderer->GetGameObject().GetName() << " " << c.index;
        else EXPECT_NO_THROW(build()) << c.renderer->GetGameObject().GetName() << " " << c.index;
    }
    // The refused index must not have left a block behind.
    EXPECT_FALSE(two.HasPropertyBlock(2));
}

// Weights from a start to a target, with the target clamped into 0..100.
TEST_F(TargetModuleTest, BlendShapeWeightsRunFromTheirStartToTheClampedTarget) {
    // The target is clamped before the weights are blended, not the result afterwards. From 0 to
    // 150 the half-way weight is therefore 50 and not 75, and from 50 to -30 it is 25 and not 10.
    struct Case {
        float start;
        float target;
        float halfWay;
        float end;
    } const cases[] = {
        {0.0f, 80.0f, 40.0f, 80.0f},
        {60.0f, 20.0f, 40.0f, 20.0f},
        {0.0f, 150.0f, 50.0f, 100.0f},
        {50.0f, -30.0f, 25.0f, 0.0f},
        {30.0f, 30.0f, 30.0f, 30.0f},
    };
    for (const Case& c : cases) {
        SkinnedMeshRenderer& face = Skinned(c.start);
        // A neighbouring shape with a weight of its own, to show that the module writes to its own
        // index alone.
        face.SetBlendShapeWeight(1, 10.0f);
        Tween::Create(1.0f).AddModule(BlendShapeModule::Get(face, 0, c.target)).Push(UpdateType::Update);
        Step(0.5f);
        EXPECT_FLOAT_EQ(face.GetBlendShapeWeight(0), c.halfWay) << c.start << " -> " << c.target;
        Step(0.5f);
        EXPECT_FLOAT_EQ(face.GetBlendShapeWeight(0), c.end) << c.start << " -> " << c.target;
        EXPECT_FLOAT_EQ(face.GetBlendShapeWeight(1), 10.0f);
    }
}

TEST_F(TargetModuleTest, BlendShapeNeverPassesItsTargetUnderAnOvershootingEase) {
    SkinnedMeshRenderer& face = Skinned(20.0f);
    Tween::Create(1.0f)
        .SetEase(&Easing::Back::Out)
        .AddModule(BlendShapeModule::Get(face, 0, 70.0f))
        .Push(UpdateType::Update);
    float highest = 0.0f;
    int atTarget = 0;
    for (int i = 0; i < 20; ++i) {
        Step(0.05f);
        highest = std::max(highest, face.GetBlendShapeWeight(0));
        // Exact comparison is intended: a held weight is the target itself, not a value close to
        // it. The final step alone would account for one hit, hence the check for more than one.
        atTarget += face.GetBlendShapeWeight(0) == 70.0f;
    }
    EXPECT_EQ(highest, 70.0f);
    EXPECT_GT(atTarget, 1);  // the ease overshot for several steps and was held at the target
    // Twenty steps of 0.05 may add up to slightly less than a second in floating point. The extra
    // step makes sure the first tween is gone before a second one drives the same weight.
    Step(0.1f);
    ASSERT_EQ(Engine().RunningCount(), 0);

    // A negative eased progress (Back.In) is held at the start.
    Tween::Create(1.0f).SetEase(&Easing::Back::In).AddModule(BlendShapeModule::Get(face, 0, 0.0f)).Push(UpdateType::Update);
    // Back.In first moves away from its target. Going from 70 to 0, an unheld weight would rise
    // above 70 at this point.
    Step(0.3f);
    EXPECT_FLOAT_EQ(face.GetBlendShapeWeight(0), 70.0f);
}

// The mesh decides which indexes exist: two shapes allow 0 and 1. A renderer that was given no
// mesh has no shapes, so even index 0 raises.
TEST_F(TargetModuleTest, BlendShapeIndexesTheMeshDoesNotHaveRaise) {
    SkinnedMeshRenderer& face = Skinned();
    SkinnedMeshRenderer& bare = GameObject::Create("bare").AddComponent<SkinnedMeshRenderer>();
    struct Case {
        SkinnedMeshRenderer* target;
        int index;
        bool raises;
    } const cases[] = {{&face, -1, true}, {&face, 2, true}, {&face, 1, false}, {&bare, 0, true}};
    for (const Case& c : cases) {
        auto build = [&] { Tween::Create(1.0f).AddModule(BlendShapeModule::Get(*c.target, c.index, 50.0f)); };
        if (c.raises) EXPECT_THROW(build(), std::out_of_range) << c.index;
        else EXPECT_NO_THROW(build()) << c.index;
    }
}

// Points of paths by normalized distance: open paths stop at their ends, closed ones wrap,
// and points in one place neither divide by zero nor lose the direction.
TEST_F(TargetModuleTest, PathModulePlacesItsTargetAlongPaths) {
    struct Case {
        const char* name;
        std::vector<Vector3> points;
        bool closed;
        float progress;
        Vector3 position;
        Vector3 direction;
    };
    // Legs of 4 and 3. A progress of 5.5/7 is 5.5 along the path, so 1.5 up the second leg, at (4,
    // 1.5, 0).
    const std::vector<Vector3> corner = {{0, 0, 0}, {4, 0, 0}, {4, 3, 0}};  // 7 long
    // Closing adds the leg from (0, 2, 0) back to the origin. Closed, 0.875 is 7 of 8 units and
    // lies at (0, 1, 0); 1.25 wraps to 0.25, the corner (2, 0, 0); -0.125 wraps to 0.875. Open,
    // the path is 6 long and 0.5 is 3 units, at (2, 1, 0).
    const std::vector<Vector3> square = {{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}};  // 8 long when closed
    // The first and last legs have no length. The direction at either end must come from the one
    // real leg between them.
    const std::vector<Vector3> repeats = {{0, 0, 0}, {0, 0, 0}, {2, 0, 0}, {2, 0, 0}};
    const std::vector<Case> cases = {
        {"start", corner, false, 0.0f, {0, 0, 0}, {1, 0, 0}},
        {"first leg", corner, false, 2.0f / 7.0f, {2, 0, 0}, {1, 0, 0}},
        {"at the corner the next leg", corner, false, 4.0f / 7.0f, {4, 0, 0}, {0, 1, 0}},
        {"second leg", corner, false, 5.5f / 7.0f, {4, 1.5f, 0}, {0, 1, 0}},
        {"end", corner, false, 1.0f, {4, 3, 0}, {0, 1, 0}},
        {"past the end", corner, false, 1.3f, {4, 3, 0}, {0, 1, 0}},
        {"before the start", corner, false, -0.2f, {0, 0, 0}, {1, 0, 0}},
        {"closing leg", square, true, 0.875f, {0, 1, 0}, {0, -1, 0}},
        {"wrapped forward", square, true, 1.25f, {2, 0, 0}, {0, 1, 0}},
        {"wrapped back", square, true, -0.125f, {0, 1, 0}, {0, -1, 0}},
        {"open square", square, false, 0.5f, {2, 1, 0}, {0, 1, 0}},
        {"repeated points, start", repeats, false, 0.0f, {0, 0, 0}, {1, 0, 0}},
        {"repeated points, end", repeats, false, 1.0f, {2, 0, 0}, {1, 0, 0}},
        {"one point", {{1, 2, 3}}, false, 0.5f, {1, 2, 3}, {0, 0, 1}},
    };
    for (const Case& c : cases) {
        Transform& mover = GameObject::Create("mover").GetTransform();
        auto module = PathModule::Get(Path(c.points, c.closed), true);
        // The target is set before the module is added to a tween, since adding a path module
        // without one throws.
        module->SetTarget(&mover);
        // Progress is passed directly because a tween with a plain ease would not produce values
        // such as 1.3 or -0.2.
        Bound(std::move(module)).OnUpdate(c.progress);
        ExpectNear(mover.GetPosition(), c.position, c.name);
        ExpectNear(mover.Forward(), c.direction, c.name);
    }
}

TEST_F(TargetModuleTest, PathsMoveWithTheirObjectAndAlignmentIsAnOption) {
    PathComponent& path = Path({{0, 0, 0}, {0, 0, 10}});
    GameObject& track = path.GetGameObject();
    // The object moves after the points were set, so the expected positions come out right only if
    // the local points are transformed when the path is sampled.
    track.GetTransform().SetPosition({5, 0, 0});
    track.GetTransform().SetRotation(EulerDegrees({0, 90, 0}));  // local +z runs along world +x
    Transform& aligned = GameObject::Create("aligned").GetTransform();
    Transform& upright = GameObject::Create("upright").GetTransform();
    // A tilt that differs from both the default rotation and the path's direction, so that either
    // a reset or an unwanted alignment would be noticed.
    upright.SetRotation(EulerDegrees({0, 0, 30}));
    const Quaternion uprightRotation = upright.GetRotation();

    auto alignedModule = PathModule::Get(path, true);
    alignedModule->SetTarget(&aligned);
    auto uprightModule = PathModule::Get(path, false);
    uprightModule->SetTarget(&upright);
    Tween::Create(2.0f).AddModule(std::move(alignedModule)).AddModule(std::move(uprightModule)).Push(UpdateType::Update);
    Step(0.5f);
    // Half a second of two is a quarter of the 10 units: local (0, 0, 2.5) turns into world (2.5,
    // 0, 0), and the object's offset of 5 makes it 7.5.
    ExpectNear(aligned.GetPosition(), {7.5f, 0, 0});
    ExpectNear(aligned.Forward(), {1, 0, 0});
    ExpectNear(upright.GetPosition(), {7.5f, 0, 0});
    // A quaternion and its negative are the same rotation, so the absolute value of the dot
    // product is what has to be 1.
    EXPECT_NEAR(std::abs(glm::dot(upright.GetRotation(), uprightRotation)), 1.0f, 1e-6f);
}

TEST_F(TargetModuleTest, AlignedTargetsTurnAtTheCornersOfAPath) {
    Transform& mover = GameObject::Create("mover").GetTransform();
    auto module = PathModule::Get(Path({{0, 0, 0}, {4, 0, 0}, {4, 3, 0}, {4, 3, 5}}), true);
    module->SetTarget(&mover);
    // The legs are 4, 3 and 5 long, 12 in all, so one second moves the target one unit.
    Tween::Create(12.0f).AddModule(std::move(module)).Push(UpdateType::Update);
    // `step` is the time added, not the total. The totals are 2, 5, 6, 10 and 12 seconds: the
    // second entry passes the first corner within a single step and lands 1 unit up the next leg,
    // and the last one ends exactly on the final point.
    const struct {
        float step;
        Vector3 position;
        Vector3 forward;
    } steps[] = {{2, {2, 0, 0}, {1, 0, 0}}, {3, {4, 1, 0}, {0, 1, 0}}, {1, {4, 2, 0}, {0, 1, 0}},
                 {4, {4, 3, 3}, {0, 0, 1}}, {2, {4, 3, 5}, {0, 0, 1}}};
    for (const auto& s : steps) {
        Step(s.step);
        ExpectNear(mover.GetPosition(), s.position);
        ExpectNear(mover.Forward(), s.forward);
    }
}

// A smooth path (automatic controls, the component's default) carries its target through every
// anchor and turns it along the curve in between.
TEST_F(TargetModuleTest, PathModuleFollowsSmoothPathsThroughTheirAnchors) {
    PathComponent& path = GameObject::Create("arc").AddComponent<PathComponent>();
    path.SetLocalPoints({{4, 0, 0}, {0, 0, 4}, {-4, 0, 0}});  // half a circle of radius 4 about the origin
    Transform& mover = GameObject::Create("mover").GetTransform();
    auto module = PathModule::Get(path, true);
    module->SetTarget(&mover);
    ITweenModule& bound = Bound(std::move(module));
    // The forwards are the circle's tangents: leaving (4, 0, 0) towards +z, crossing (0, 0, 4)
    // towards -x and arriving at (-4, 0, 0) towards -z. The middle anchor sits at 0.5 because the
    // two arcs are equally long. The tolerance is wider than elsewhere since a Bezier curve only
    // approximates a circle.
    const struct {
        float progress;
        Vector3 position;
        Vector3 forward;
    } cases[] = {{0.0f, {4, 0, 0}, {0, 0, 1}}, {0.5f, {0, 0, 4}, {-1, 0, 0}}, {1.0f, {-4, 0, 0}, {0, 0, -1}}};
    for (const auto& c : cases) {
        bound.OnUpdate(c.progress);
        EXPECT_LE(glm::length(mover.GetPosition() - c.position), 0.05f) << c.progress;
        EXPECT_LE(glm::length(mover.Forward() - c.forward), 0.05f) << c.progress;
    }
    // Between anchors a quarter circle apart: close to the circle (radius 4), far off the chord
    // (2.83 at its middle).
    bound.OnUpdate(0.25f);
    EXPECT_NEAR(glm::length(mover.GetPosition()), 4.0f, 0.25f);
}

// A target left over in a copy or a pooled module would make a new tween move an object from an
// earlier one. Both ways of getting a module are checked, and in both a missing target must raise
// when the module is added.
TEST_F(TargetModuleTest, PathModuleCopiesLeaveTheTargetBehind) {
    PathComponent& path = Path({{0, 0, 0}, {1, 0, 0}});
    Transform& mover = GameObject::Create("mover").GetTransform();
    PathModule prototype;
    prototype.SetPath(&path);
    prototype.SetTarget(&mover);
    // The target is bound per tween; a copy without one cannot start.
    EXPECT_THROW(Tween::Create(1.0f).AddModule(prototype.CopyPooled()), std::logic_error);

    auto module = PathModule::Get(path, false);
    // Kept to compare addresses. It must not be dereferenced once the module has been released.
    PathModule* raw = module.get();
    module->SetTarget(&mover);
    module.reset();  // released: the pool's reset must not keep the old target
    auto again = PathModule::Get(path, false);
    // If the pool handed out a different object, the check below would say nothing about the
    // reset, so the test stops here in that case.
    ASSERT_EQ(again.get(), raw);
    EXPECT_THROW(Tween::Create(1.0f).AddModule(std::move(again)), std::logic_error);
}

// The three modules as a designer authors them: prototypes in a tween asset, targets from the
// runner's blackboard.
TEST_F(TargetModuleTest, AuthoredModulesBindTheirTargetsFromTheBlackboard) {
    // The asset names no targets. At run time they come from the blackboard, while settings such
    // as the shape index and the alignment stay as authored.
    TweenObject* asset = LoadContent<TweenObject>("tweens/Greet.json", R"({
        "type": "TweenObject",
        "_inlineTween": {
            "_baseData": {"duration": 2.0},
            "_tweenModules": [
                {"type": "ColorModule", "_targetType": 1, "_overrideColor": true,
                 "_color": {"r": 0, "g": 0, "b": 1, "a": 1}},
                {"type": "BlendShapeModule", "_shapeIndex": 1, "_targetValue": 80},
                {"type": "PathModule", "_alignToDirection": true}
            ]
        }
    })");
    ASSERT_NE(asset, nullptr);

    Image& image = GameObject::Create("badge").AddComponent<Image>();
    image.SetColor(Color::Black());
    SkinnedMeshRenderer& face = Skinned();
    PathComponent& path = Path({{0, 0, 0}, {0, 4, 0}});
    Transform& mover = GameObject::Create("mover").GetTransform();

    GameObject& host = GameObject::Create("runner");
    TweenRunner& runner = host.AddComponent<TweenRunner>();
    runner.SetSourceType(TweenRunner::TweenSource::TweenObject);
    runner.SetTweenObject(asset);
    Blackboard& blackboard = runner.GetBlackboard();
    blackboard.graphicTarget = &image;
    blackboard.rendererTarget = &face;
    blackboard.transformTarget = &mover;
    blackboard.path = &path;
    blackboard.color = Color(1.0f, 0.0f, 0.0f, 1.0f);  // overrides the authored blue
    // The runner is initialised and run after the blackboard is filled, as the modules need their
    // targets while the tween is being built.
    TweenRunner::ForceInit(runner);
    runner.Run();
    Step(1.0f);
    // One second of two, so each module stands half-way: black to red gives 0.5 red, weight 0 to
    // 80 gives 40, and the path of length 4 gives 2. Any blue here would mean the authored colour
    // had won over the blackboard's.
    ExpectNear(image.GetColor(), Color(0.5f, 0.0f, 0.0f, 1.0f));
    EXPECT_FLOAT_EQ(face.GetBlendShapeWeight(1), 40.0f);
    ExpectNear(mover.GetPosition(), {0, 2, 0});
    ExpectNear(mover.Forward(), {0, 1, 0});
    EXPECT_TRUE(errors.Empty()) << errors.All();

    // A plain renderer cannot serve a blend-shape module: building the tween says so.
    blackboard.rendererTarget = &Renderer("plain", {&shared});
    // A second Run reads the blackboard afresh, so swapping the renderer is enough to provoke the
    // error. The try block is used instead of EXPECT_THROW because the message matters: it must
    // name both the type supplied and the field it cannot fill.
    try {
        runner.Run();
        ADD_FAILURE() << "a plain renderer was bound to a blend-shape module";
    } catch (const std::logic_error& e) {
        EXPECT_NE(std::string(e.what()).find("MeshRenderer, which cannot fill BlendShapeModule._target"),
                  std::string::npos)
            << e.what();
    }
}

}  // namespace
}  // namespace tether::test
