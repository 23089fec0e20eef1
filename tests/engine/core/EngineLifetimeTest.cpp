/*
 * Ends engines and checks what follows: the objects are destroyed first, then the resets enrolled
 * for the process run, and instance lists come out empty. Components and resets note their turn in
 * the shared gEvents, which makes the order between them visible.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/EngineLifetime.h"
#include "engine/core/GameObject.h"
#include "engine/core/InstanceList.h"

namespace tether::test {
namespace {

// What the resets and components below saw, in order; every engine end in this process adds
// to it, so each test clears it first.
std::vector<std::string> gEvents;
// Set by a test to ask for one extra enrolment; the reset below swaps it back to false, so later
// engine ends enrol nothing more.
bool gEnrolLateReset = false;

TETHER_ENGINE_RESET(LifetimeTestRegistry) {
    gEvents.push_back("reset");
    // Enrolled for the rest of the process: it speaks once, so later tests hear only "reset".
    if (std::exchange(gEnrolLateReset, false))
        EngineLifetime::Enrol([spoke = false]() mutable {
            if (!std::exchange(spoke, true)) gEvents.push_back("late reset");
        });
}

class NotesDestruction : public Component {
    TETHER_TYPE_INLINE(NotesDestruction, Component)

public:
    void OnDestroy() override { gEvents.push_back("destroy " + GetGameObject().GetName()); }
};

struct Listed {};
// The list is a function static that outlives every engine, so its entries must be dropped when an
// engine ends.
InstanceList<Listed>& Listeds() {
    static InstanceList<Listed> list;
    return list;
}

TEST(EngineLifetimeTest, ResetsRunOnceTheEnginesLastObjectIsGone) {
    gEvents.clear();
    {
        Engine engine;
        GameObject::Create("kept").AddComponent<NotesDestruction>();
        DontDestroyOnLoad(GameObject::Create("persistent").AddComponent<NotesDestruction>().GetGameObject());
        EXPECT_TRUE(gEvents.empty());
    }
    EXPECT_EQ(gEvents, (std::vector<std::string>{"destroy kept", "destroy persistent", "reset"}));
}

TEST(EngineLifetimeTest, AResetEnrolledDuringTheWalkWaitsForTheNextEnd) {
    gEvents.clear();
    gEnrolLateReset = true;
    { Engine first; }
    EXPECT_EQ(gEvents, (std::vector<std::string>{"reset"}));
    gEvents.clear();
    { Engine second; }
    // The end of the first engine enrolled the extra reset; at the second end it runs ahead of the
    // older one, which finds the flag already false.
    EXPECT_EQ(gEvents, (std::vector<std::string>{"late reset", "reset"})) << "the latest enrolled runs first";
}

TEST(EngineLifetimeTest, AnInstanceListKeepsEnablingOrderOnceEachAndEmptiesWithTheEngine) {
    // Declared outside the engine's block, so the listed pointers stay valid until the engine's
    // end has emptied the list.
    Listed a, b, c;
    {
        Engine engine;
        auto& list = Listeds();
        EXPECT_EQ(list.First(), nullptr);
        list.Add(&a);
        list.Add(&b);
        list.Add(&a);
        list.Add(&c);
        // Adding a again neither repeats it nor moves it to the back.
        EXPECT_EQ(list.All(), (std::vector<Listed*>{&a, &b, &c}));
        list.Remove(&a);
        EXPECT_EQ(list.First(), &b);
        list.Remove(&a);
        EXPECT_EQ(list.All(), (std::vector<Listed*>{&b, &c}));
    }
    EXPECT_TRUE(Listeds().All().empty());
}

}  // namespace
}  // namespace tether::test
