/*
 * Covers the ways a component can be reached through a model: a typed reference that reads from
 * one of several sources depending on its mode, a link that publishes its target into a model
 * member when enabled, and helpers that filter stored objects by component type. The fixture
 * supplies one model with one component member, which plays the meeting point between publisher
 * and reader. A final test, outside the engine fixture, rebinds a set of fields to a cloned model.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "mvvm/CollectionMembers.h"
#include "mvvm/ComponentReference.h"
#include "mvvm/ComponentReferenceLink.h"
#include "mvvm/DataModel.h"
#include "mvvm/MVVMExt.h"
#include "mvvm/MembersSets.h"
#include "mvvm/PropertyMembers.h"
#include "tests/support/EngineTest.h"

namespace tether {
namespace {

// Two sibling component types without behaviour; the tests need only that neither converts to the
// other.
class Gun : public Component {
    TETHER_TYPE_INLINE(Gun, Component)
};
class Lamp : public Component {
    TETHER_TYPE_INLINE(Lamp, Component)
};

class ComponentReferenceTest : public test::EngineTest {
protected:
    DataModel model;
    // Points into model, so model must be declared first.
    ComponentProperty& published = model.AddMember<ComponentProperty>();
};

TEST_F(ComponentReferenceTest, ComponentModeYieldsOnlyTheRightKind) {
    auto& object = GameObject::Create("scene camera");
    auto& lamp = object.AddComponent<Lamp>();
    auto& gun = object.AddComponent<Gun>();

    ComponentReference<Gun> reference;
    reference.SetRefrenceType(RefrenceType::MVVMComponentReference);
    EXPECT_EQ(reference.Reference(), nullptr);  // not bound
    reference.MVVMComponentProperty().SetReference(&published);
    // The member accepts any Component. The type filter sits on the reading side, where a Lamp
    // comes back as null instead of as a Gun.
    published.SetValue(Ref<Component>(&lamp));
    EXPECT_EQ(reference.Reference(), nullptr);  // another kind
    published.SetValue(Ref<Component>(&gun));
    EXPECT_EQ(reference.Reference(), &gun);

    // The published member still holds the gun, but changing the mode changes the source that is
    // read, and no link has been set.
    reference.SetRefrenceType(RefrenceType::LinkReference);
    EXPECT_EQ(reference.Reference(), nullptr);
    // A value outside the enumeration is accepted by the setter and raises only when the reference
    // is read.
    reference.SetRefrenceType(static_cast<RefrenceType>(7));
    EXPECT_THROW(reference.Reference(), std::out_of_range);
}

TEST_F(ComponentReferenceTest, PropertyModeNeedsABoundFieldAndDirectReferenceWinsAfterSet) {
    auto& gun = GameObject::Create("gun").AddComponent<Gun>();
    ComponentReference<Gun> reference;
    reference.SetRefrenceType(RefrenceType::MVVMPropertyReference);
    EXPECT_EQ(reference.Reference(), nullptr);

    // Setting a direct reference also switches the mode, so the unbound property no longer takes
    // part in the lookup.
    reference.SetDirectReference(&gun);
    EXPECT_EQ(reference.GetRefrenceType(), RefrenceType::DirectReference);
    Gun* viaConversion = reference;
    EXPECT_EQ(viaConversion, &gun);
    engine->DestroyImmediate(gun);
    EXPECT_EQ(reference.Reference(), nullptr);  // a destroyed component reads as empty
}

TEST_F(ComponentReferenceTest, LinkPublishesItsTargetWhenEnabled) {
    auto& object = GameObject::Create("ui camera");
    // While the object is inactive the link does not get enabled, which leaves time to set target
    // and source. SetActive(true) then enables a fully configured link, and that is the moment it
    // publishes.
    object.SetActive(false);
    auto& gun = object.AddComponent<Gun>();
    auto& link = object.AddComponent<ComponentReferenceLink>();
    link.SetTarget(&gun);
    link.Source().SetReference(&published);
    object.SetActive(true);
    EXPECT_EQ(published.Value().Get(), &gun);

    ComponentReference<Gun> elsewhere;
    elsewhere.SetRefrenceType(RefrenceType::MVVMComponentReference);
    elsewhere.MVVMComponentProperty().SetReference(&published);
    EXPECT_EQ(elsewhere.Reference(), &gun);

    published.SetValue(nullptr);
    // With automatic publishing off, a disable and enable cycle leaves the member at null; an
    // explicit SetReference still writes the target.
    link.SetAutoReference(false);
    link.SetEnabled(false);
    link.SetEnabled(true);
    EXPECT_EQ(published.Value().Get(), nullptr);
    link.SetReference();
    EXPECT_EQ(published.Value().Get(), &gun);
}

TEST_F(ComponentReferenceTest, ExtensionsPickComponentsOfTheWantedKind) {
    auto& object = GameObject::Create("mixed");
    auto& lamp = object.AddComponent<Lamp>();
    auto& gun = object.AddComponent<Gun>();
    Property<Ref<Component>> property(&published);
    published.SetValue(Ref<Component>(&gun));
    Gun* found = nullptr;
    // The component type is deduced from the type of the pointer passed in, here Gun.
    EXPECT_TRUE(MVVMExtensions::TryGetComponent(property, found));
    EXPECT_EQ(found, &gun);
    EXPECT_EQ(MVVMExtensions::GetComponent<Lamp>(property), nullptr);

    auto& list = model.AddMember<ObjectCollectionProperty>();
    // The filter keeps order and repeats: of lamp, gun, object, gun it returns the gun twice. The
    // GameObject entry is not searched for the Gun it carries.
    list.SetValueWithoutNotify({Ref<Object>(&lamp), Ref<Object>(&gun), Ref<Object>(&object), Ref<Object>(&gun)});
    EXPECT_EQ(MVVMExtensions::GetComponents<Gun>(CollectionProperty<Ref<Object>>(&list)),
              (std::vector<Gun*>{&gun, &gun}));
}

TEST(MembersSets, BindTheirBoundFieldsTogether) {
    DataModel model;
    auto& value = model.AddMember<FloatProperty>();
    auto& max = model.AddMember<FloatProperty>();
    ProgressBarMembersSet set;
    set.Value.SetReference(&value);
    set.MaxValue.SetReference(&max);
    // Collects handles to the set's own fields, so binding through them repoints Value and
    // MaxValue in place.
    DataModel::MemberReferences references;
    set.AppendReferences(references);
    ASSERT_EQ(references.size(), 2u);  // MinValue points at nothing and is left out
    // The clone owns the members the fields now point at, so it has to be kept alive while they
    // are compared.
    auto clone = model.CloneAndBind(references);
    EXPECT_EQ(set.Value.GetReference()->Model(), clone.get());
    EXPECT_EQ(set.MaxValue.GetReference()->Model(), clone.get());
}

}  // namespace
}  // namespace tether
