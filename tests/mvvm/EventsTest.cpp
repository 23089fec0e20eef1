/*
 * Exercises event members held by a DataModel, the Event references that raise and listen to them,
 * the attribute that filters members by type, and two components that raise or forward events.
 * Listeners live on the member and not on the reference, so a raise through one Event reaches
 * listeners added through another Event bound to the same member. The component tests share a
 * fixture whose model owns one plain event and one with a preset payload, and they build their
 * objects inactive where a component needs its event list before it wakes.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "mvvm/AcceptAllEventsAttribute.h"
#include "mvvm/DataModel.h"
#include "mvvm/Event.h"
#include "mvvm/EventMembers.h"
#include "mvvm/EventsHub.h"
#include "mvvm/MVVMEventInvokeButton.h"
#include "mvvm/PropertyMembers.h"
#include "mvvm/UIControls.h"
#include "tests/support/EngineTest.h"
#include "tests/support/LogCapture.h"

namespace tether {
namespace {

using ::testing::ElementsAre;

TEST(Events, TypedRaiseCallsTypedThenVoidListenersAndPlainRaiseOnlyVoid) {
    DataModel model;
    IntEvent& member = model.AddMember<IntEvent>();
    Event<int> event(&member);
    std::vector<std::string> log;
    // Both listeners write to one log, so the log shows their order. The void listener subscribes
    // first yet runs last: the kind of listener decides the order, not the time of subscribing.
    event.Invoked().Subscribe([&] { log.push_back("void"); });
    event.GenericInvoked().Subscribe([&](int v) { log.push_back("typed " + std::to_string(v)); });

    event.Invoke(5);
    EXPECT_THAT(log, ElementsAre("typed 5", "void"));
    log.clear();
    // This member has no preset, so a raise without a value has nothing to give the typed listener
    // and skips it.
    event.Invoke();
    EXPECT_THAT(log, ElementsAre("void"));
}

TEST(Events, PresetRaiseDeliversThePresetAndEventsHaveNoState) {
    DataModel model;
    auto& preset = model.AddMember<IntPresetEvent>();
    preset.preset = 3;
    std::vector<int> got;
    // The temporary Event is gone after this statement, but the subscription stays on the member
    // and hears the next raise.
    Event<int>(&preset).GenericInvoked().Subscribe([&](int v) { got.push_back(v); });
    Event<>(&preset).Invoke();
    EXPECT_THAT(got, ElementsAre(3));

    // An event refuses to be read as state, while writing state to it is accepted without effect:
    // the preset is still 3 in the clone below.
    EXPECT_FALSE(preset.SaveState());
    EXPECT_THROW(preset.State(), NotSupportedException);
    EXPECT_THROW(preset.DefaultState(), NotSupportedException);
    EXPECT_NO_THROW(preset.SetState(1));
    EXPECT_TRUE(model.GetState().empty());

    auto clone = model.Clone();
    // The cast is unchecked and relies on the preset event being the first and only member of the
    // model.
    EXPECT_EQ(static_cast<IntPresetEvent*>(clone->MemberAt(0))->preset, 3);
}

TEST(Events, TypedReferenceToAnotherPayloadIsClearedAndUnboundReferenceRaises) {
    DataModel model;
    auto& floats = model.AddMember<FloatEvent>();
    const test::LogCapture logs(LogLevel::Error);
    Event<int> wrong(&floats);
    // The constructor takes a member with the wrong payload; the check is made in this call, which
    // logs the error and drops the reference.
    wrong.OnAfterDeserialize();
    EXPECT_FALSE(wrong.HasReference());
    EXPECT_THAT(logs.Messages(), ElementsAre("DataModelFieldValidator: invalid type reference, actual type was float, "
                                             "and target type is int"));
    Event<> untyped(&floats);
    // An untyped reference has no payload type to compare, so the same float member stays bound.
    untyped.OnAfterDeserialize();
    EXPECT_TRUE(untyped.HasReference());
    EXPECT_THROW(Event<>().Invoke(), UnboundReferenceException);
    EXPECT_THROW(Event<int>().GenericInvoked(), UnboundReferenceException);
    EXPECT_EQ(VoidEvent().GetGenericType(), typeid(void));
}

TEST(Events, AcceptAllEventsFiltersEventMembersByMode) {
    using Mode = AcceptAllEventsAttribute::Mode;
    DataModel model;
    const Object* intEvent = &model.AddMember<IntEvent>();
    const Object* voidEvent = &model.AddMember<VoidEvent>();
    const Object* property = &model.AddMember<IntProperty>();
    // Only IntEvent is listed. The property is refused even in Blacklist mode, where it is not on
    // the list, because being an event is required in every mode.
    const std::vector<const TypeInfo*> ints{&IntEvent::StaticType()};
    struct Case {
        Mode mode;
        const Object* object;
        bool accepted;
    };
    for (const Case& c : std::vector<Case>{{Mode::All, intEvent, true},
                                           {Mode::All, property, false},
                                           {Mode::Whitelist, intEvent, true},
                                           {Mode::Whitelist, voidEvent, false},
                                           {Mode::Blacklist, intEvent, false},
                                           {Mode::Blacklist, voidEvent, true},
                                           {Mode::Blacklist, property, false}}) {
        EXPECT_EQ(AcceptAllEventsAttribute(c.mode, ints).Accepts(c.object), c.accepted)
            << static_cast<int>(c.mode) << " " << c.object->GetType().Name();
    }
}

// Smallest possible click source: the button listens through ClickedSink, and the test fires
// `clicked` directly.
class Clickable : public Component, public IClickable {
    TETHER_TYPE_INLINE(Clickable, Component)
public:
    CallbackSink<>& ClickedSink() override { return clicked; }
    CallbackList<> clicked;
};

class EventComponentsTest : public test::EngineTest {
protected:
    // Must be declared before the two references, since their initialisers add members to it and
    // fields are initialised in order of declaration.
    DataModel model;
    VoidEvent& started = model.AddMember<VoidEvent>();
    IntPresetEvent& level = model.AddMember<IntPresetEvent>();
};

TEST_F(EventComponentsTest, HubForwardsOncePerListingAndOnlyWhileEnabled) {
    auto& object = GameObject::Create("hub");
    // Keeps the hub asleep until its entry is filled in, because it subscribes to the listed
    // events when it becomes enabled.
    object.SetActive(false);
    auto& hub = object.AddComponent<EventsHub>();
    int responses = 0;
    EventsHub::Entry entry;
    entry.events = {Event<>(&started), Event<>(&started), Event<>(&level)};
    entry.responded.Subscribe([&] { ++responses; });
    hub.Entries().push_back(std::move(entry));

    object.SetActive(true);
    started.Invoke();
    EXPECT_EQ(responses, 2);  // listed twice
    level.Invoke();
    EXPECT_EQ(responses, 3);

    // Each enable must be matched by a full unsubscribe. If disabling left the old subscriptions,
    // the count would be 4 here instead of 2.
    hub.SetEnabled(false);
    hub.SetEnabled(true);
    EXPECT_EQ(started.Invoked().Count(), 2u);  // no subscription left over from before
    hub.SetEnabled(false);
    EXPECT_EQ(started.Invoked().Count(), 0u);
    started.Invoke();
    EXPECT_EQ(responses, 3);
}

TEST_F(EventComponentsTest, ButtonRaisesOnClickAndWithoutAClickableOnlyWhenCalled) {
    level.preset = 3;
    std::vector<int> got;
    level.GenericInvoked().Subscribe([&](int v) { got.push_back(v); });

    auto& withButton = GameObject::Create("button");
    auto& clickable = withButton.AddComponent<Clickable>();
    withButton.SetActive(false);  // the event list is authored before it wakes
    auto& button = withButton.AddComponent<MVVMEventInvokeButton>();
    button.Events().push_back(Event<>(&level));
    withButton.SetActive(true);
    // The button raises `level` without a value, so the typed listener receives the preset 3.
    clickable.clicked.Invoke();
    EXPECT_THAT(got, ElementsAre(3));

    auto& bare = GameObject::Create("bare");
    // This object is active already, so the button wakes with no clickable beside it. That must
    // neither fail nor raise anything by itself during the two frames.
    auto& alone = bare.AddComponent<MVVMEventInvokeButton>();
    alone.Events().push_back(Event<>(&level));
    Frames(2);
    EXPECT_THAT(got, ElementsAre(3));
    alone.Invoke();
    EXPECT_THAT(got, ElementsAre(3, 3));
}

}  // namespace
}  // namespace tether
