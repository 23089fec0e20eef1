/*
 * Exercises scene loading from JSON files written to a content folder: immediate and queued loads,
 * unloads, references, template instances and error reports. The fixture writes a build list of
 * two scenes and turns the engine's scene events into lines of text in one list, so a test can
 * compare their exact order. Tests that compare events after preparing scenes clear that list
 * first. Queued operations advance as the tests run frames.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Routine.h"
#include "engine/scene/BuildList.h"
#include "engine/scene/SceneLoader.h"
#include "tests/engine/scene/SceneTestTypes.h"
#include "tests/support/ContentFolder.h"
#include "tests/support/EngineTest.h"
#include "tests/support/LogCapture.h"

namespace tether::test {
namespace {

// Adds nothing to Component; it gives a test a concrete type to attach to an object and start a
// routine on.
class RoutineHost final : public Component {
    TETHER_TYPE_INLINE(RoutineHost, Component)
};

class SceneLoaderTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        content.Write("build.json", R"({"type": "BuildList", "scenes": ["scenes/Menu.json", "scenes/Level1.json"]})");
        content.Write("scenes/Menu.json", R"({"objects": [{"name": "MenuRoot"}]})");
        // The root's Marker refers to the child's by id, so two instances of this file show
        // whether ids are resolved per instance. The child's mass of 2 differs from Marker's
        // default of 1, which tells a value that was read from one left alone.
        content.Write("templates/Pair.json", R"({
            "type": "Template",
            "object": {"name": "Pair", "components": [{"type": "Marker", "id": "a", "partner": {"ref": "b"}}],
                       "children": [{"name": "B", "components": [{"type": "Marker", "id": "b", "mass": 2}]}]}
        })");
        // m1 and m2 refer to each other, so whichever is created first names one that does not
        // exist yet. The last entry overrides just the active flag and must keep the template's
        // name.
        content.Write("scenes/Level1.json", R"({
            "objects": [
                {"name": "Anchor", "id": "anchor", "layer": 3, "tag": "Hazard",
                 "transform": {"position": [1, 2, 3], "rotation": [0, 90, 0], "scale": [2, 2, 2]},
                 "components": [{"type": "Marker", "id": "m1", "mass": 5, "partner": {"ref": "m2"}}]},
                {"name": "Robot",
                 "components": [{"type": "Marker", "id": "m2", "partner": {"ref": "m1"}, "other": {"ref": "anchor"}}],
                 "children": [{"name": "Arm", "active": false}]},
                {"template": "templates/Pair.json", "name": "LeftPair", "transform": {"position": [-4, 0, 0]}},
                {"template": "templates/Pair.json", "active": false}
            ]
        })");
        loaded = engine->SceneLoaded().Subscribe([this](Scene& s, LoadSceneMode mode) {
            events.push_back("loaded " + s.GetName() + (mode == LoadSceneMode::Single ? " single" : " additive"));
        });
        unloaded = engine->SceneUnloaded().Subscribe([this](Scene& s) { events.push_back("unloaded " + s.GetName()); });
        // The previous scene is null when none was active, which is written as "none".
        activeChanged = engine->ActiveSceneChanged().Subscribe([this](Scene* previous, Scene& next) {
            events.push_back("active " + (previous ? previous->GetName() : std::string("none")) + " -> " + next.GetName());
        });
    }

    ContentFolder content;
    std::vector<std::string> events;
    SubscriptionId loaded = 0, unloaded = 0, activeChanged = 0;
};

TEST_F(SceneLoaderTest, LoadsObjectsTransformsReferencesAndTemplateInstances) {
    const LogCapture log(LogLevel::Error);
    // Index 1 is the second entry of the build list. The log capture starts before the load so
    // that a failed assertion can print the reason.
    Scene* scene = SceneLoader::LoadScene(1, LoadSceneMode::Additive);
    ASSERT_NE(scene, nullptr) << log.All();
    EXPECT_TRUE(log.Empty()) << log.All();
    EXPECT_EQ(scene->GetName(), "Level1");
    EXPECT_EQ(scene->GetPath(), "scenes/Level1.json");
    EXPECT_EQ(scene->GetBuildIndex(), 1);
    ASSERT_EQ(scene->RootCount(), 4u);

    GameObject* anchor = scene->GetRootGameObjects()[0];
    GameObject* robot = scene->GetRootGameObjects()[1];
    EXPECT_EQ(anchor->GetName(), "Anchor");
    EXPECT_EQ(anchor->GetLayer(), 3);
    EXPECT_TRUE(anchor->CompareTag("Hazard"));
    EXPECT_EQ(anchor->GetTransform().GetLocalPosition(), Vector3(1, 2, 3));
    EXPECT_EQ(anchor->GetTransform().GetLocalScale(), Vector3(2));
    // A turn of 90 degrees about y takes forward onto +x, so an x near 1 shows that the file's
    // rotation was read as Euler angles in degrees.
    EXPECT_NEAR((anchor->GetTransform().GetRotation() * kVector3Forward).x, 1.0f, 1e-5f);

    auto* m1 = anchor->GetComponent<Marker>();
    auto* m2 = robot->GetComponent<Marker>();
    ASSERT_TRUE(m1 && m2);
    EXPECT_FLOAT_EQ(m1->mass, 5.0f);
    EXPECT_EQ(m1->partner.Get(), m2);  // a reference to an object further down the file
    EXPECT_EQ(m2->partner.Get(), m1);
    EXPECT_EQ(m2->other.Get(), anchor);
    EXPECT_TRUE(m1->partnerAtAwake);  // every reference was in place before anything woke
    EXPECT_FALSE(robot->GetTransform().GetChild(0)->GetGameObject().IsActiveSelf());

    // Template instances: overrides on top of the template; each has its own references.
    GameObject* left = scene->GetRootGameObjects()[2];
    GameObject* second = scene->GetRootGameObjects()[3];
    EXPECT_EQ(left->GetName(), "LeftPair");
    EXPECT_EQ(left->GetTransform().GetLocalPosition(), Vector3(-4, 0, 0));
    EXPECT_EQ(second->GetName(), "Pair");
    EXPECT_FALSE(second->IsActiveSelf());
    // The template puts the Marker with id "b" on the root's first child, so this finds the
    // partner each instance should have.
    auto childMarker = [](GameObject* root) { return root->GetTransform().GetChild(0)->GetGameObject().GetComponent<Marker>(); };
    EXPECT_EQ(left->GetComponent<Marker>()->partner.Get(), childMarker(left));
    EXPECT_FLOAT_EQ(childMarker(left)->mass, 2.0f);
    // Were ids shared between instances, one of the two roots would point at the other's child.
    EXPECT_EQ(second->GetComponent<Marker>()->partner.Get(), childMarker(second));
    // An additive load makes its scene active here because none was active before, and that change
    // is announced ahead of the load.
    EXPECT_EQ(events, (std::vector<std::string>{"active none -> Level1", "loaded Level1 additive"}));
}

TEST_F(SceneLoaderTest, SingleLoadReplacesTheLoadedScenesButNotThePersistentObjects) {
    ASSERT_NE(SceneLoader::LoadScene("scenes/Menu.json"), nullptr);
    ASSERT_NE(SceneLoader::LoadScene("scenes/Level1.json", LoadSceneMode::Additive), nullptr);
    GameObject& keeper = GameObject::Create("Keeper");
    engine->DontDestroyOnLoad(keeper);
    // These are Refs because the test asks after the load whether the objects still exist, which a
    // raw pointer cannot tell.
    const Ref<GameObject> keeperRef(&keeper);
    const Ref<GameObject> menuRoot(GameObject::Find("MenuRoot"));
    ASSERT_TRUE(menuRoot);
    events.clear();

    Scene* level = SceneLoader::LoadScene(1, LoadSceneMode::Single);
    ASSERT_NE(level, nullptr);
    // The count is one although the kept object is still alive: where it lives is not counted as a
    // loaded scene.
    EXPECT_EQ(SceneLoader::SceneCount(), 1u);
    EXPECT_EQ(SceneLoader::GetSceneAt(0), level);
    EXPECT_EQ(SceneLoader::GetActiveScene(), level);
    EXPECT_FALSE(menuRoot);
    EXPECT_TRUE(keeperRef);
    // The new scene becomes active before the old ones go, and its own load is announced last. The
    // "unloaded Level1" line is the earlier copy, not the scene just loaded from the same file.
    EXPECT_EQ(events, (std::vector<std::string>{"active Menu -> Level1", "unloaded Menu", "unloaded Level1",
                                                "loaded Level1 single"}));
}

// Suspends until the operation finishes, then reports through the caller's flags. The flags are
// references, so they must outlive the routine; the operation is taken by value, so the coroutine
// frame holds its own handle across the wait.
Routine AwaitOperation(AsyncOperationPtr op, bool& resumed, bool& doneWhenResumed) {
    co_await op;
    resumed = true;
    doneWhenResumed = op->IsDone();
}

TEST_F(SceneLoaderTest, AsynchronousLoadsFinishOverFramesAndWakeWaitingRoutines) {
    ASSERT_NE(SceneLoader::LoadScene("scenes/Menu.json"), nullptr);
    Scene* menu = SceneLoader::GetActiveScene();
    GameObject& hostObject = GameObject::Create("Host");
    engine->DontDestroyOnLoad(hostObject);
    auto& host = hostObject.AddComponent<RoutineHost>();
    events.clear();

    AsyncOperationPtr op = SceneLoader::LoadSceneAsync(1, LoadSceneMode::Additive);
    ASSERT_NE(op, nullptr);
    bool resumed = false, doneWhenResumed = false;
    host.StartRoutine(AwaitOperation(op, resumed, doneWhenResumed));

    // The load takes three frames. After the first it is unfinished; after the second it stands at
    // 0.9 with no scene to find and no event sent; in the third the scene appears and the waiting
    // routine resumes within that same frame.
    Frames(1);
    EXPECT_FALSE(op->IsDone());
    EXPECT_FALSE(resumed);
    Frames(1);
    EXPECT_FALSE(op->IsDone());
    EXPECT_FLOAT_EQ(op->Progress(), 0.9f);
    EXPECT_EQ(engine->FindSceneByName("Level1"), nullptr);
    EXPECT_TRUE(events.empty());

    Frames(1);
    ASSERT_TRUE(op->IsDone());
    EXPECT_TRUE(resumed);
    EXPECT_TRUE(doneWhenResumed);
    Scene* level = engine->FindSceneByName("Level1");
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->RootCount(), 4u);
    EXPECT_EQ(SceneLoader::GetActiveScene(), menu);  // additive leaves the active scene
    EXPECT_EQ(events, (std::vector<std::string>{"loaded Level1 additive"}));
}

TEST_F(SceneLoaderTest, ActivationWaitsForAllowSceneActivationAndOperationsRunInOrder) {
    ASSERT_NE(SceneLoader::LoadScene("scenes/Menu.json"), nullptr);
    AsyncOperationPtr first = SceneLoader::LoadSceneAsync("scenes/Level1.json", LoadSceneMode::Single);
    AsyncOperationPtr second = SceneLoader::LoadSceneAsync("scenes/Menu.json", LoadSceneMode::Additive);
    ASSERT_TRUE(first && second);
    // Set before any frame runs, so the load has no chance to activate first.
    first->allowSceneActivation = false;
    // Ten frames are far more than the three an unheld load takes, so stopping at 0.9 is due to
    // the flag and not to a lack of frames.
    Frames(10);
    EXPECT_FALSE(first->IsDone());
    EXPECT_FLOAT_EQ(first->Progress(), 0.9f);
    EXPECT_FALSE(second->IsDone());  // queued behind the held load
    // A held single load leaves the old scene in place until it activates.
    EXPECT_NE(GameObject::Find("MenuRoot"), nullptr);

    first->allowSceneActivation = true;
    // Reading was over while the load was held, so one frame is enough to activate it.
    Frames(1);
    EXPECT_TRUE(first->IsDone());
    EXPECT_EQ(SceneLoader::GetActiveScene()->GetName(), "Level1");
    EXPECT_EQ(GameObject::Find("MenuRoot"), nullptr);
    // The second load could not advance to completion behind the first; it gets three frames of
    // its own, as many as the additive load in the test above needed.
    Frames(3);
    EXPECT_TRUE(second->IsDone());
    EXPECT_EQ(SceneLoader::SceneCount(), 2u);
    EXPECT_EQ(SceneLoader::GetSceneAt(1)->GetName(), "Menu");
}

TEST_F(SceneLoaderTest, AsynchronousUnload) {
    Scene* menu = SceneLoader::LoadScene("scenes/Menu.json");
    ASSERT_NE(SceneLoader::LoadScene("scenes/Level1.json", LoadSceneMode::Additive), nullptr);
    events.clear();
    AsyncOperationPtr op = SceneLoader::UnloadSceneAsync(*menu);
    ASSERT_NE(op, nullptr);
    // The call just queues the unload: both scenes stay until a frame runs.
    EXPECT_EQ(SceneLoader::SceneCount(), 2u);
    Frames(1);
    EXPECT_TRUE(op->IsDone());
    EXPECT_EQ(SceneLoader::SceneCount(), 1u);
    EXPECT_EQ(SceneLoader::GetActiveScene()->GetName(), "Level1");
    // Unloading the active scene passes that role to the remaining one, and the change is
    // announced before the unload.
    EXPECT_EQ(events, (std::vector<std::string>{"active Menu -> Level1", "unloaded Menu"}));

    const LogCapture log(LogLevel::Error);
    // The engine's persistent scene cannot be unloaded this way: the call gives null and logs an
    // error instead of queuing anything.
    EXPECT_EQ(SceneLoader::UnloadSceneAsync(engine->PersistentScene()), nullptr);
    EXPECT_TRUE(log.Has("is not a loaded scene"));
}

TEST_F(SceneLoaderTest, MissingScenesAndBadIndicesAreRefused) {
    const LogCapture log(LogLevel::Error);
    EXPECT_EQ(SceneLoader::LoadScene("scenes/Nope.json"), nullptr);
    // A file that does not exist is refused at the call itself, with null in place of an
    // operation.
    EXPECT_EQ(SceneLoader::LoadSceneAsync("scenes/Nope.json"), nullptr);
    EXPECT_EQ(SceneLoader::LoadScene(7), nullptr);
    EXPECT_EQ(SceneLoader::LoadScene("../outside.json"), nullptr);
    EXPECT_TRUE(log.Has(R"(Scene "scenes/Nope.json" not found in content/)")) << log.All();
    EXPECT_TRUE(log.Has("No scene with build index 7 (the build has 2)")) << log.All();
    EXPECT_TRUE(events.empty());
}

TEST_F(SceneLoaderTest, ErrorsNameFileAndFieldAndTheRestOfTheSceneLoads) {
    // The expected messages address these entries by index, so their order matters: 0 is sound, 1
    // holds the field and component mistakes, 2 is a GameObject that a Marker reference wrongly
    // names, 3 names a missing template, 4 adds a field that instances do not take, 5 is a bare
    // number, 6 is a template loop and 7 has a reference of the wrong shape.
    content.Write("scenes/Broken.json", R"({
        "objects": [
            {"name": "Fine", "components": [{"type": "Marker", "mass": 3}]},
            {"name": "Bad", "colour": "red",
             "transform": {"position": [1, 2]},
             "components": [{"type": "Marker", "mass": "heavy", "partner": {"ref": "ghost"}},
                            {"type": "NoSuchComponent"},
                            {"type": "BootSettings"},
                            {"type": "Marker", "id": "m", "masss": 1},
                            {"type": "Marker", "partner": {"ref": "empty"}}]},
            {"name": "Empty", "id": "empty"},
            {"template": "templates/Missing.json"},
            {"template": "templates/Pair.json", "children": []},
            42,
            {"template": "templates/Loop.json"},
            {"template": {"file": "templates/Pair.json"}}
        ],
        "lights": []
    })");
    // The child instantiates the very template it is part of, so expanding it without a check
    // would never end.
    content.Write("templates/Loop.json", R"({"type": "Template",
        "object": {"name": "Loop", "children": [{"template": "templates/Loop.json"}]}})");
    const LogCapture log(LogLevel::Error);
    Scene* scene = SceneLoader::LoadScene("scenes/Broken.json", LoadSceneMode::Additive);
    ASSERT_NE(scene, nullptr);
    // Each message gives the file, the path of the field and the problem. The loop is reported
    // against the template file, where the mistake stands, rather than the scene that uses it.
    for (const char* expected : {
             R"(content/scenes/Broken.json: objects[1].colour: unknown field of an object)",
             R"(content/scenes/Broken.json: objects[1].transform.position: expected an array of 3 numbers, got an array [1,2])",
             R"(content/scenes/Broken.json: objects[1].components[0].mass: expected a number, got "heavy")",
             R"(content/scenes/Broken.json: objects[1].components[0].partner: no object with id "ghost" in this document)",
             R"(content/scenes/Broken.json: objects[1].components[1].type: unknown type "NoSuchComponent")",
             R"(content/scenes/Broken.json: objects[1].components[2].type: BootSettings is not a component type)",
             R"(content/scenes/Broken.json: objects[1].components[3].masss: unknown field of Marker)",
             R"(content/scenes/Broken.json: objects[1].components[4].partner: expected a reference to Marker, got GameObject "Empty")",
             R"(content/scenes/Broken.json: objects[3].template: missing reference: file "templates/Missing.json" not found)",
             R"(content/scenes/Broken.json: objects[4].children: unknown field of a template instance)",
             R"(content/scenes/Broken.json: objects[5]: expected an object, got 42)",
             R"(content/scenes/Broken.json: lights: unknown field of a scene)",
             R"(content/templates/Loop.json: object.children[0].template: template templates/Loop.json contains itself)",
             R"(content/scenes/Broken.json: objects[7].template: expected an asset reference (a path, {"path": ...} or {"guid": ...}), got an object {"file":"templates/Pair.json"})"})
        EXPECT_TRUE(log.Has(expected)) << expected << "\n--- logged:\n" << log.All();

    // What could be read, was.
    ASSERT_EQ(scene->RootCount(), 5u);
    // Five of the eight entries give a root; the missing template, the number and the misshapen
    // reference give none. Root indices therefore shift: objects[4] is root 3 and objects[6] is
    // root 4.
    EXPECT_FLOAT_EQ(scene->GetRootGameObjects()[0]->GetComponent<Marker>()->mass, 3.0f);
    std::vector<Marker*> markers;
    scene->GetRootGameObjects()[1]->GetComponents(markers);
    // Five components are listed, but the unknown type and the asset type are skipped. A bad field
    // does not cost the component it stands on.
    EXPECT_EQ(markers.size(), 3u);
    // The text "heavy" was refused, so the field keeps its default.
    EXPECT_FLOAT_EQ(markers[0]->mass, 1.0f);
    EXPECT_EQ(scene->GetRootGameObjects()[3]->GetName(), "Pair");
    EXPECT_EQ(scene->GetRootGameObjects()[4]->GetTransform().GetChildCount(), 0u);  // the loop is cut
}

TEST_F(SceneLoaderTest, MalformedSceneFilesAreReportedAndGiveNoScene) {
    // The array and the outer object are never closed.
    content.Write("scenes/Torn.json", R"({"objects": [ {"name": "A"} )");
    const LogCapture log(LogLevel::Error);
    EXPECT_EQ(SceneLoader::LoadScene("scenes/Torn.json"), nullptr);
    EXPECT_TRUE(log.Has("content/scenes/Torn.json: malformed JSON: parse error")) << log.All();
    AsyncOperationPtr op = SceneLoader::LoadSceneAsync("scenes/Torn.json", LoadSceneMode::Additive);
    // The file exists, so the call still returns an operation; the parse error comes to light
    // later.
    ASSERT_NE(op, nullptr);
    Frames(2);
    // A failed load also ends as done, so done alone does not mean there is a scene.
    EXPECT_TRUE(op->IsDone());
    EXPECT_EQ(engine->FindSceneByName("Torn"), nullptr);
    EXPECT_TRUE(events.empty());
}

}  // namespace
}  // namespace tether::test
