// Cost of building object trees from authored data: copying a live tree (Instantiate) and
// loading a scene file, for trees of 10 and 100 objects with two components each.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/Instantiate.h"
#include "engine/core/Engine.h"
#include "engine/reflect/Serializer.h"
#include "engine/scene/SceneLoader.h"

namespace tether {
namespace {

// Gives each object a number, a vector and a list that owns heap memory, so copying it costs more
// than a flat copy of bytes.
class BenchBody final : public Component {
    TETHER_TYPE(BenchBody, Component)
public:
    float mass = 1.0f;
    Vector3 inertia{1.0f};
    std::vector<float> samples{0.0f, 0.5f, 1.0f};
};

// Carries the references. In a tree from MakeTree both point inside that tree, at the sibling body
// and at the object one step up the chain.
class BenchLink final : public Component {
    TETHER_TYPE(BenchLink, Component)
public:
    Ref<BenchBody> body;      // on the same object
    Ref<GameObject> parent;   // the parent object, inside the tree
    std::string label = "link";
};

}  // namespace

// The names registered here and for BenchLink are the keys that SceneText writes, so a renamed
// field must change in both places.
TETHER_REGISTER(BenchBody) {
    type.Field("mass", &BenchBody::mass);
    type.Field("inertia", &BenchBody::inertia);
    type.Field("samples", &BenchBody::samples);
}
TETHER_REGISTER(BenchLink) {
    type.Field("body", &BenchLink::body);
    type.Field("parent", &BenchLink::parent);
    type.Field("label", &BenchLink::label);
}

namespace {

// A chain of `count` objects, each a child of the previous one.
GameObject& MakeTree(int count) {
    // Needs a count of at least 1, since the root is dereferenced at the end. The first object has
    // no previous one, so its link's parent stays null.
    GameObject* root = nullptr;
    GameObject* previous = nullptr;
    for (int i = 0; i < count; ++i) {
        GameObject& go = GameObject::Create("node" + std::to_string(i));
        if (previous) go.GetTransform().SetParent(&previous->GetTransform(), false);
        auto& body = go.AddComponent<BenchBody>();
        auto& link = go.AddComponent<BenchLink>();
        link.body = &body;
        link.parent = previous;
        if (!root) root = &go;
        previous = &go;
    }
    return *root;
}

void BM_InstantiateTree(benchmark::State& state) {
    Engine engine;
    engine.CreateScene("Bench");
    GameObject& original = MakeTree(static_cast<int>(state.range(0)));
    int made = 0;
    for (auto _ : state) {
        GameObject& copy = Instantiate(original);
        benchmark::DoNotOptimize(&copy);
        // Clearing up once per 64 copies keeps the timer from being paused on each iteration. With
        // 100 objects per tree, at most 6400 copied objects are alive at once.
        if (++made % 64 == 0) {
            state.PauseTiming();
            engine.Tick(0.016f);  // lets nothing pile up: the copies are destroyed below
            // Loops over a list of its own, because destroying a root takes it out of the scene
            // during the loop. The original is spared as the source of later copies.
            for (GameObject* g : std::vector<GameObject*>(engine.GetActiveScene()->GetRootGameObjects()))
                if (g != &original) engine.DestroyImmediate(*g);
            state.ResumeTiming();
        }
    }
    // Counts objects, not trees, so the rates for 10 and 100 can be compared: 50 iterations of 100
    // objects are 5000 items.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_InstantiateTree)->Arg(10)->Arg(100);

// Writes the objects side by side. Object 3 gets the ids o3 and b3, its link's body refers to b3,
// and each link's parent refers to o0.
std::string SceneText(int count) {
    std::string text = R"({"objects": [)";
    for (int i = 0; i < count; ++i) {
        if (i) text += ",";
        text += R"({"name": "node)" + std::to_string(i) + R"(", "id": "o)" + std::to_string(i) +
                R"(", "transform": {"position": [1, 2, 3], "rotation": [0, 90, 0]}, "components": [)"
                R"({"type": "BenchBody", "id": "b)" + std::to_string(i) + R"(", "mass": 2, "inertia": [1, 2, 3]},)"
                R"({"type": "BenchLink", "body": {"ref": "b)" + std::to_string(i) + R"("}, "parent": {"ref": "o0"}}]})";
    }
    return text + "]}";
}

void BM_LoadScene(benchmark::State& state) {
    namespace fs = std::filesystem;
    // The process id keeps runs at the same time out of each other's folder.
    const fs::path root = fs::temp_directory_path() / ("tether-bench-" + std::to_string(::getpid())) / "content";
    fs::create_directories(root / "scenes");
    // The temporary stream closes at the end of this statement, so the file is whole before it is
    // loaded.
    std::ofstream(root / "scenes" / "Bench.json") << SceneText(static_cast<int>(state.range(0)));
    AssetDatabase::ResetMain(root);
    {
        Engine engine;
        engine.CreateScene("Holder");
        for (auto _ : state) {
            Scene* scene = SceneLoader::LoadScene("scenes/Bench.json", LoadSceneMode::Additive);
            benchmark::DoNotOptimize(scene);
            // Unloading is left out of the time, and leaves only the Holder scene before the next
            // load.
            state.PauseTiming();
            engine.UnloadSceneNow(*scene);
            state.ResumeTiming();
        }
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    AssetDatabase::ResetMain({});
    // Removes the folder named after the process, with content inside it.
    fs::remove_all(root.parent_path());
}
BENCHMARK(BM_LoadScene)->Arg(10)->Arg(100);

}  // namespace
}  // namespace tether

BENCHMARK_MAIN();
