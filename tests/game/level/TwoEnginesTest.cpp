/*
 * Occupies class-wide state of the render, UI, input, settings and level code under one engine,
 * swaps the engine, and checks that the new one sees none of it. The preconditions are asserted
 * before the swap, so the emptiness checks after it can't pass merely because nothing had been
 * registered. Callback lists go through a table of named entries: one loop joins them, later loops
 * ask whether they still have subscribers.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/input/InputSystem.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/VirtualCamera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "game/player/AimInputPanel.h"
#include "game/player/Gun.h"
#include "game/player/Rope.h"
#include "saving/SaveSystem.h"
#include "scenes/WorldGraphManager.h"
#include "tests/game/level/SectionsFixture.h"

namespace tether::test {
namespace {

// A class-wide callback list a component may join.
struct ClassWideList {
    std::string name;
    std::function<void()> join;  // as a subscriber that never leaves
    std::function<bool()> joined;
};

// F is a callable that returns a reference to a callback list: either a static accessor's address
// or a lambda around a static member.
template <typename F>
ClassWideList List(std::string name, F sink) {
    // The variadic generic lambda fits lists that pass no argument, such as Gun::sShooted, as well
    // as those that pass one, such as sSectionActivated. The sink is called anew on each use, so
    // an entry holds no pointer to a list across the engine swap.
    return {std::move(name), [sink] { sink().Subscribe([](const auto&...) {}); },
            [sink] { return sink().HasSubscribers(); }};
}

std::vector<ClassWideList> ClassWideLists() {
    using M = WorldGraphManager;
    // The lambdas spell out auto& because a plain lambda would return the list by value, and the
    // subscription would not reach the real one.
    return {
        List("Gun::sShooted", &Gun::sShooted),
        List("Rope::ConnectionMade", &Rope::ConnectionMade),
        List("AimInputPanel::PointerDown", &AimInputPanel::PointerDown),
        List("AimInputPanel::PointerMove", &AimInputPanel::PointerMove),
        List("AimInputPanel::PointerDrag", &AimInputPanel::PointerDrag),
        List("AimInputPanel::PointerUp", &AimInputPanel::PointerUp),
        List("LevelSection::sSectionActivated", &LevelSection::sSectionActivated),
        List("LevelSection::sSectionDeactivated", &LevelSection::sSectionDeactivated),
        List("SectionsManager::LevelFailed", &SectionsManager::LevelFailed),
        List("ILevelPlayer::sDied", &ILevelPlayer::sDied),
        List("DamagableCharacter::sDied", &DamagableCharacter::sDied),
        List("SaveSystem::onBeforeSave", &SaveSystem::onBeforeSave),
        List("WorldGraphManager::BeforeLevelCompletion", []() -> auto& { return M::BeforeLevelCompletion; }),
        List("WorldGraphManager::AfterLevelCompletion", []() -> auto& { return M::AfterLevelCompletion; }),
        List("WorldGraphManager::BeforeLevelReload", []() -> auto& { return M::BeforeLevelReload; }),
        List("WorldGraphManager::Level().AfterLoad", []() -> auto& { return M::Level().AfterLoad; }),
        List("WorldGraphManager::Environment().BeforeLoad", []() -> auto& { return M::Environment().BeforeLoad; }),
    };
}

class CountsCalls : public Component {
    TETHER_TYPE_INLINE(CountsCalls, Component)

public:
    int calls = 0;
};

using TwoEnginesTest = SectionsFixture;

// Tests boot many engines in one process: whatever the first leaves in class-wide registries,
// the second must neither find nor call (the sanitizer build catches a call into the first's
// freed objects).
TEST_F(TwoEnginesTest, TheSecondEngineStartsFromNothing) {
    const std::vector<ClassWideList> lists = ClassWideLists();

    GameObject& world = GameObject::Create("world");
    world.AddComponent<Camera>();
    world.AddComponent<Light>();
    world.AddComponent<MeshRenderer>();
    world.AddComponent<ParticleSystem>();
    world.AddComponent<VirtualCamera>();
    GameObject::Create("ui").AddComponent<Canvas>();
    MakeSection("first", Vector3(0.0f), true, 0).Activate();
    // The counter lives on the stack and outlasts both engines, while the listener belongs to the
    // first. A leftover callback would therefore raise the count as well as touch the listener.
    int lateCalls = 0;
    auto& listener = GameObject::Create("listener").AddComponent<CountsCalls>();
    LevelSection::sSectionActivated().Subscribe([&lateCalls, &listener](LevelSection&) {
        ++lateCalls;
        ++listener.calls;
    });
    for (const auto& list : lists) list.join();
    RenderSettings::Current().fog = true;
    InputSystem::FeedKey(KeyCode::A, true);
    InputSystem::NewFrame();
    Application::Quit();

    ASSERT_NE(Camera::Main(), nullptr);
    ASSERT_NE(Light::Main(), nullptr);
    ASSERT_FALSE(MeshRenderer::All().empty());
    ASSERT_FALSE(ParticleSystem::All().empty());
    ASSERT_NE(VirtualCamera::Live(), nullptr);
    ASSERT_FALSE(Canvas::RootCanvases().empty());
    ASSERT_NE(EventSystem::Current(), nullptr);
    ASSERT_NE(LevelSection::ActiveSection(), nullptr);
    ASSERT_TRUE(InputSystem::GetKey(KeyCode::A));
    for (const auto& list : lists) ASSERT_TRUE(list.joined()) << list.name;
    // Drops the calls made while the first engine was being filled. From here on, calls during its
    // teardown count too.
    lateCalls = 0;

    // The old engine must be gone before the next is built. Assigning the new one directly would
    // construct it while the first was still alive.
    engine.reset();
    engine = std::make_unique<Engine>();

    EXPECT_EQ(Camera::Main(), nullptr);
    EXPECT_TRUE(Camera::AllCameras().empty());
    EXPECT_EQ(Light::Main(), nullptr);
    EXPECT_TRUE(MeshRenderer::All().empty());
    EXPECT_TRUE(ParticleSystem::All().empty());
    EXPECT_EQ(VirtualCamera::Live(), nullptr);
    EXPECT_TRUE(Canvas::RootCanvases().empty());
    EXPECT_EQ(EventSystem::Current(), nullptr);
    EXPECT_EQ(LevelSection::ActiveSection(), nullptr);
    // Fog was switched on above, so false here means the settings were reset.
    EXPECT_FALSE(RenderSettings::Current().fog);
    EXPECT_FALSE(InputSystem::GetKey(KeyCode::A));
    EXPECT_FALSE(Application::QuitRequested());
    for (const auto& list : lists) EXPECT_FALSE(list.joined()) << list.name << " kept a subscriber of the first engine";

    // Activating a section is what the first engine's listener subscribed to, so this gives a
    // leftover callback its chance to run.
    MakeSection("second", Vector3(0.0f), true, 0).Activate();
    EXPECT_EQ(lateCalls, 0) << "the first engine's listener was called";
}

}  // namespace
}  // namespace tether::test
