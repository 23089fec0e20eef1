/*
 * Checks how a graph of scenes is walked as a line or a loop, and how the graph and its scene
 * handles behave when built in code or loaded from content. Most resolver tests write a chain as
 * letters; Chain turns it into handles, passages and nodes, a LinearResolver is built on that
 * graph, and the answers are turned back into letters for comparison. A resolver is made after the
 * last change to the nodes or handles, so each test finishes its graph first. Handles belong to
 * the Chain, and the graph refers to them by pointer.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "scenes/LinearResolver.h"
#include "tests/support/ContentFolder.h"
#include "tests/support/LogCapture.h"

namespace tether {

// Two kinds of typed scene data.
class SpawnCountProperty final : public SceneHandleProperty {
    // A separate registered type lets a lookup choose properties by the type of the pointer it is
    // given.
    TETHER_TYPE_INLINE(SpawnCountProperty, SceneHandleProperty)
};
// One handle gets two of these, which tells a lookup of the first match from a lookup of the whole
// list.
class MusicProperty final : public SceneHandleProperty {
    TETHER_TYPE_INLINE(MusicProperty, SceneHandleProperty)
};

namespace test {
namespace {

// Scenes named by letter, each with one passage; chains are written as "ABCA" (A→B→C→A).
class Chain {
public:
    // Each letter but the last is connected to the one after it. "ABCA" gives A→B, B→C and C→A,
    // and the final A adds nothing because it already has a node. In "ABC" the final C has none
    // yet, so it gets one without connections and the chain ends there. An empty entry leaves the
    // graph without an entry point.
    explicit Chain(std::string_view letters, std::string_view entry = "A") {
        std::vector<WorldGraph::Node> nodes;
        for (std::size_t i = 0; i < letters.size(); ++i) {
            SceneHandle& from = Handle(letters[i]);
            if (i + 1 < letters.size()) {
                SceneHandle& to = Handle(letters[i + 1]);
                AppendConnection(nodes, from, to);
            } else if (!Has(nodes, from)) {
                nodes.emplace_back(&from, std::vector<WorldGraph::Connection>{});
            }
        }
        graph.SetNodes(std::move(nodes));
        // The graph's entry is a passage, not a scene, so the scene's single passage stands for
        // it.
        if (!entry.empty()) graph.SetEntry(Handle(entry[0]).Passages()[0].get());
    }

    // Creates the scene on first use, so asking for a letter outside the chain gives a valid
    // handle that is not in the graph. Slots hold pointers, so a handle keeps its address for the
    // Chain's lifetime, as the nodes require.
    SceneHandle& Handle(char letter) {
        // char may be signed; without the cast a negative value would index before the array.
        auto& slot = _handles[static_cast<unsigned char>(letter)];
        if (!slot) {
            slot = std::make_unique<SceneHandle>();
            slot->SetName(std::string(1, letter));
            slot->SetBuildPath("scenes/" + std::string(1, letter) + ".json");
            slot->AddPassage();
        }
        return *slot;
    }

    // The limit is what ends the loop for an endless sequence: it stops taking scenes once that
    // many letters are collected. Names are one letter long, so the length of the text equals the
    // number of scenes.
    static std::string Letters(LinearResolver::SceneSequence sequence, std::size_t limit = 20) {
        std::string out;
        for (SceneHandle* h : sequence) {
            out += h->GetName();
            if (out.size() >= limit) break;
        }
        return out;
    }

    WorldGraph graph;

private:
    // Compares addresses, not GUIDs, which is enough because a letter has exactly one handle here.
    static bool Has(const std::vector<WorldGraph::Node>& nodes, const SceneHandle& h) {
        for (const auto& n : nodes)
            if (n.Handle() == &h) return true;
        return false;
    }
    // The first appearance of a scene in the chain makes its node; later ones leave it as is.
    static void AppendConnection(std::vector<WorldGraph::Node>& nodes, SceneHandle& from, SceneHandle& to) {
        if (Has(nodes, from)) return;
        WorldGraph::Connection c;
        // A connection joins two passages rather than two scenes; index 0 is safe to use because
        // Handle gives each scene one passage.
        c._from = from.Passages()[0].get();
        c._to = to.Passages()[0].get();
        nodes.emplace_back(&from, std::vector<WorldGraph::Connection>{c});
    }

    std::unique_ptr<SceneHandle> _handles[256];
};

// A result without a scene becomes "-", so the answers for A, B and C fit in one string such as
// "BC-".
std::string Name(const WorldGraphResolver::ResolveResult& r) { return r ? r.connectedHandle->GetName() : "-"; }

TEST(LinearResolver, LoopingAndEndingChains) {
    struct Case {
        const char* chain;
        const char* collected;   // CollectScenes(false)
        const char* endless;     // first 8 of CollectScenes(true)
        const char* next;        // ResolveNext of A, B, C
        const char* previous;    // ResolvePrevious of A, B, C
    };
    // The loop repeats when asked for endless scenes, while "ABC" stops after three even then. In
    // "AA" the scene is its own next and previous. B and C are not part of that chain, so they
    // give "-" both ways.
    const Case cases[] = {
        {"ABCA", "ABC", "ABCABCAB", "BCA", "CAB"},
        {"ABC", "ABC", "ABC", "BC-", "-AB"},
        {"AA", "A", "AAAAAAAA", "A--", "A--"},  // a scene that leads to itself is listed once
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chain);
        Chain chain(c.chain);
        LinearResolver resolver(chain.graph);
        EXPECT_EQ(Chain::Letters(resolver.CollectScenes(false)), c.collected);
        EXPECT_EQ(Chain::Letters(resolver.CollectScenes(true), 8), c.endless);
        std::string next, previous;
        for (char letter : std::string("ABC")) {
            next += Name(resolver.ResolveNext(&chain.Handle(letter)));
            previous += Name(resolver.ResolvePrevious(&chain.Handle(letter)));
        }
        EXPECT_EQ(next, c.next);
        EXPECT_EQ(previous, c.previous);
    }
}

TEST(LinearResolver, NextGivesBothPassagesAndAnEqualHandleIsFoundByGUID) {
    Chain chain("ABC");
    LinearResolver resolver(chain.graph);
    const auto r = resolver.ResolveNext(&chain.Handle('A'));
    ASSERT_TRUE(r);
    EXPECT_EQ(r.ownPassage, chain.Handle('A').Passages()[0].get());
    EXPECT_EQ(r.connectedPassage, chain.Handle('B').Passages()[0].get());
    // The connection found is A→B, but the result is told from B's side: B's passage is the own
    // one and A's is the connected one.
    const auto back = resolver.ResolvePrevious(&chain.Handle('B'));
    ASSERT_TRUE(back);
    EXPECT_EQ(back.ownPassage, chain.Handle('B').Passages()[0].get()) << "own passage: the start scene's";
    EXPECT_EQ(back.connectedPassage, chain.Handle('A').Passages()[0].get());

    SceneHandle twin;  // another asset with B's identity
    // The twin has another address and no place in the graph, so finding C after it proves that
    // scenes are matched by GUID.
    twin.SetGUID(chain.Handle('B').GUIDValue());
    EXPECT_EQ(Name(resolver.ResolveNext(&twin)), "C");
    SceneHandle stranger;
    // A fresh handle has a GUID of its own. An unknown start scene yields nothing here, unlike
    // ResolveGUID, which falls back to the entry.
    EXPECT_FALSE(resolver.ResolveNext(&stranger));
    EXPECT_FALSE(resolver.ResolvePrevious(&stranger));
}

TEST(LinearResolver, OnlyTheFirstConnectionIsFollowed) {
    Chain chain("ABC");
    // A gets a second connection, to C.
    std::vector<WorldGraph::Node> nodes;
    for (SceneHandle* h : chain.graph.GetAllSceneHandles()) {
        // This is a copy, so the graph stays as it was until SetNodes replaces the list.
        auto connections = chain.graph.GetConnections(h);
        if (h == &chain.Handle('A')) {
            WorldGraph::Connection extra;
            extra._from = chain.Handle('A').Passages()[0].get();
            extra._to = chain.Handle('C').Passages()[0].get();
            // Added at the end, so A→B remains the first connection; with the order reversed the
            // walk would skip B.
            connections.push_back(extra);
        }
        nodes.emplace_back(h, connections);
    }
    chain.graph.SetNodes(std::move(nodes));
    LinearResolver resolver(chain.graph);
    EXPECT_EQ(Name(resolver.ResolveNext(&chain.Handle('A'))), "B");
    EXPECT_EQ(Chain::Letters(resolver.CollectScenes(false)), "ABC");
}

TEST(LinearResolver, GraphWithoutEntryAndSingleScene) {
    Chain none("ABC", "");
    LinearResolver noEntry(none.graph);
    EXPECT_FALSE(noEntry.ResolveEntryPoint());
    EXPECT_EQ(Chain::Letters(noEntry.CollectScenes(false)), "");
    // There is no entry to fall back to, so an unknown identity finds nothing, while B is still
    // found by its own GUID.
    EXPECT_FALSE(noEntry.ResolveGUID("not-in-the-graph"));
    EXPECT_EQ(Name(noEntry.ResolveGUID(none.Handle('B').GUID())), "B");

    Chain single("A");
    LinearResolver one(single.graph);
    EXPECT_EQ(Chain::Letters(one.CollectScenes(false)), "A");
    // Asking for endless scenes does not repeat A, because no connection leads back to it.
    EXPECT_EQ(Chain::Letters(one.CollectScenes(true)), "A");
    EXPECT_FALSE(one.ResolveNext(&single.Handle('A')));
    EXPECT_FALSE(one.ResolvePrevious(&single.Handle('A')));
    EXPECT_EQ(Name(one.ResolveGUID("")), "A") << "an unknown identity falls back to the entry";
}

TEST(LinearResolver, ALoopThatMissesTheEntryEndsTheWalkWithAnError) {
    Chain chain("ABCB");  // A→B→C→B: the loop never returns to A
    LinearResolver resolver(chain.graph);
    const LogCapture log(LogLevel::Error);
    // The walk goes A, B, C and then meets B again. B is not the entry, so this is not a proper
    // lap, and the walk stops with an error whether or not it was asked to be endless.
    EXPECT_EQ(Chain::Letters(resolver.CollectScenes(false)), "ABC");
    EXPECT_EQ(Chain::Letters(resolver.CollectScenes(true)), "ABC");
    // One error for each of the two walks, counted before the lookups below can add to the log.
    EXPECT_EQ(log.Lines().size(), 2u);
    EXPECT_EQ(Name(resolver.ResolvePrevious(&chain.Handle('C'))), "B");
    EXPECT_FALSE(resolver.ResolvePrevious(&chain.Handle('A')));
}

TEST(LinearResolver, PreviousOfASceneOffALoopingChainFails) {
    Chain chain("ABCA");
    SceneHandle& d = chain.Handle('D');
    std::vector<WorldGraph::Node> nodes;
    for (SceneHandle* h : chain.graph.GetAllSceneHandles()) nodes.emplace_back(h, chain.graph.GetConnections(h));
    // D becomes a known node that nothing leads to and that leads nowhere. A search for its
    // predecessor goes round A, B and C without ever meeting it.
    nodes.emplace_back(&d, std::vector<WorldGraph::Connection>{});
    chain.graph.SetNodes(std::move(nodes));
    LinearResolver resolver(chain.graph);
    EXPECT_FALSE(resolver.ResolvePrevious(&d)) << "the endless walk must stop after one lap";
}

TEST(LinearResolver, ScenePathLookupIgnoresCaseButNeedsABuildReference) {
    Chain chain("AB");
    // The path stays the same and the build reference is withdrawn, so the reference alone decides
    // the failed lookup below.
    chain.Handle('B').SetBuildPath("scenes/B.json", false);
    LinearResolver resolver(chain.graph);
    SceneHandle* found = nullptr;
    EXPECT_TRUE(resolver.TryGetHandleFromScenePath("SCENES/a.JSON", found));
    EXPECT_EQ(found, &chain.Handle('A'));
    EXPECT_FALSE(resolver.TryGetHandleFromScenePath("scenes/B.json", found));
    // The earlier success left A in found; a failed lookup must clear it, not leave the old handle
    // behind.
    EXPECT_EQ(found, nullptr);
}

TEST(WorldGraph, DuplicateNodesAreLoggedOnceEachAndTheFirstWins) {
    Chain chain("ABC");
    std::vector<WorldGraph::Node> nodes;
    for (SceneHandle* h : chain.graph.GetAllSceneHandles()) nodes.emplace_back(h, chain.graph.GetConnections(h));
    // The duplicates have no connections. If one of them replaced the first node, the scene after
    // A would be "-" instead of B.
    nodes.emplace_back(&chain.Handle('A'), std::vector<WorldGraph::Connection>{});
    nodes.emplace_back(&chain.Handle('A'), std::vector<WorldGraph::Connection>{});
    const LogCapture log;
    chain.graph.SetNodes(std::move(nodes));
    // Three nodes for A make two messages, one for each entry beyond the first.
    EXPECT_EQ(log.Messages(), std::vector<std::string>(2, "There is duplicate entries of SceneHandle's in nodes list, "
                                                          "they will be ignored"));
    EXPECT_EQ(chain.graph.GetAllSceneHandles().size(), 3u);
    EXPECT_EQ(Name(LinearResolver(chain.graph).ResolveNext(&chain.Handle('A'))), "B");
}

TEST(WorldGraphResolver, DuplicateGUIDsFailConstruction) {
    Chain chain("AB");
    // Scenes are looked up by GUID, so two nodes sharing one could not be told apart. The resolver
    // refuses such a graph when it is built, before any lookup.
    chain.Handle('B').SetGUID(chain.Handle('A').GUIDValue());
    EXPECT_THROW(LinearResolver{chain.graph}, std::runtime_error);
}

TEST(WorldGraph, LoadsFromContentWithPassagesOwnedByTheirHandles) {
    ContentFolder content;
    content.Write("handles/A.json", R"({"type": "SceneHandle", "handleGuid": {"guid": "aaaaaaaa-0000-4000-8000-000000000001"},
        "buildPath": "scenes/A.json", "buildHasRefernece": true,
        "passages": [{"type": "SceneHandlePassage", "guid": "aaaaaaaa-0000-4000-8000-0000000000a1", "name": "Entry"}]})");
    content.Write("handles/B.json", R"({"type": "SceneHandle", "handleGuid": {"guid": "aaaaaaaa-0000-4000-8000-000000000002"},
        "buildPath": "scenes/B.json", "buildHasRefernece": true,
        "passages": [{"type": "SceneHandlePassage", "guid": "aaaaaaaa-0000-4000-8000-0000000000b1", "name": "Entry"}]})");
    // Nodes name their scene by file, but connections and the entry name passages by GUID alone.
    // Those passages are defined inside the two handle files, so the graph can be joined up only
    // through its handles. The connections form the loop A→B→A, which is listed once as "AB".
    content.Write("graphs/AB.json", R"({"type": "WorldGraph",
        "entryNode": {"connection": {"guid": "aaaaaaaa-0000-4000-8000-0000000000a1"}},
        "nodes": [
          {"sceneHandle": "handles/A.json", "connections": [{"from": {"guid": "aaaaaaaa-0000-4000-8000-0000000000a1"},
                                                             "to": {"guid": "aaaaaaaa-0000-4000-8000-0000000000b1"}}]},
          {"sceneHandle": "handles/B.json", "connections": [{"from": {"guid": "aaaaaaaa-0000-4000-8000-0000000000b1"},
                                                             "to": {"guid": "aaaaaaaa-0000-4000-8000-0000000000a1"}}]}]})");
    const LogCapture log(LogLevel::Error);
    auto* graph = content.Assets().Load<WorldGraph>("graphs/AB.json");
    ASSERT_NE(graph, nullptr) << log.All();
    EXPECT_TRUE(log.Empty()) << log.All();
    EXPECT_EQ(Chain::Letters(LinearResolver::CollectScenes(*graph, false)), "AB");
    // Handles come back in the order of the nodes in the file, so index 1 is B.
    EXPECT_EQ(graph->GetAllSceneHandles()[1]->GUID(), "aaaaaaaa-0000-4000-8000-000000000002");
}

TEST(SceneHandle, IdentityPassagesAndTypedProperties) {
    SceneHandle a, b;
    // The text form of a GUID has 32 hex digits and 4 hyphens.
    EXPECT_EQ(a.GUID().size(), 36u);
    EXPECT_NE(a.GUID(), b.GUID()) << "each handle starts with a fresh GUID";
    EXPECT_FALSE(a.GUIDValue().UsingUserDefinedId());
    // The field is copied, changed and set back; changing the copy alone does not touch the
    // handle.
    GUIDField readable = a.GUIDValue();
    readable.SetUserDefinedID("level-forest");
    a.SetGUID(readable);
    EXPECT_EQ(a.GUID(), "level-forest") << "a user-defined id in use is the identity";

    const auto passage = SceneHandlePassage::CreateDefault(&a);
    EXPECT_EQ(passage->GetName(), "Entry");
    EXPECT_EQ(passage->Handle(), &a);

    SpawnCountProperty* spawn = nullptr;
    // Starts with one null element to show that a failed lookup empties the list instead of
    // leaving it alone.
    std::vector<MusicProperty*> music{nullptr};
    EXPECT_FALSE(a.TryGetProperty(spawn));
    EXPECT_EQ(spawn, nullptr);
    EXPECT_FALSE(a.TryGetProperties(music));
    EXPECT_TRUE(music.empty());

    auto first = std::make_unique<MusicProperty>();
    auto second = std::make_unique<MusicProperty>();
    // The plain pointers are taken now because the unique pointers are null once they have been
    // moved into the handle.
    MusicProperty* firstMusic = first.get();
    MusicProperty* secondMusic = second.get();
    a.AddProperty(std::move(first));
    // Placed between the two music properties, so the lookup has to step over another type to
    // reach the second one.
    a.AddProperty(std::make_unique<SpawnCountProperty>());
    a.AddProperty(std::move(second));
    EXPECT_TRUE(a.TryGetProperty(spawn));
    ASSERT_NE(spawn, nullptr);
    // Adding a property also ties it to its handle, which the test never sets itself.
    EXPECT_EQ(spawn->Handle(), &a);
    MusicProperty* one = nullptr;
    EXPECT_TRUE(a.TryGetProperty(one));
    EXPECT_EQ(one, firstMusic) << "the first of its kind";
    EXPECT_TRUE(a.TryGetProperties(music));
    EXPECT_EQ(music, (std::vector<MusicProperty*>{firstMusic, secondMusic})) << "in list order";
}

}  // namespace
}  // namespace test
}  // namespace tether
