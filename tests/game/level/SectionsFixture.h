#pragma once
// A running engine with the tween engines (health timers need them) and builders for sections,
// minimal enemies, actors, a player and a scripted transition.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "game/characters/Character.h"
#include "game/characters/DamagableCharacter.h"
#include "game/characters/Enemy.h"
#include "game/roles/ILevelActor.h"
#include "game/roles/ILevelPlayer.h"
#include "game/roles/ISectionTransition.h"
#include "game/level/LevelSection.h"
#include "game/level/SectionsManager.h"
#include "tests/support/EngineTest.h"
#include "tweening/TweenEngines.h"
#include "tweening/TweeningProjectSettings.h"

namespace tether::test {

// Records what a section tells it, as "enter A", "exit A", "activated", "deactivated".
class RecordingActor : public Component, public ILevelActor {
    TETHER_TYPE_INLINE(RecordingActor, Component)

public:
    void OnSectionEnter(LevelSection& s) override { log.push_back("enter " + s.GetGameObject().GetName()); }
    void OnSectionExit(LevelSection& s) override { log.push_back("exit " + s.GetGameObject().GetName()); }
    void OnActorActivated() override { log.push_back("activated"); }
    void OnActorDeactivated() override { log.push_back("deactivated"); }
    std::vector<std::string> log;
};

class FakePlayer : public Component, public ILevelPlayer {
    TETHER_TYPE_INLINE(FakePlayer, Component)

public:
    Transform& PlayerTransform() override { return GetTransform(); }
    void OnTransitionStarted(TransitionPath&) override { ++transitionsStarted; }
    void Die() { RaiseDied(); }
    int transitionsStarted = 0;
};

// Travels in a fixed number of frames, then stands the player at the connected section.
class ScriptedTransition : public Component, public ISectionTransition {
    TETHER_TYPE_INLINE(ScriptedTransition, Component)

public:
    bool Valid() const override { return valid; }
    LevelSection* ConnectedSection() const override { return connected.Get(); }
    Routine Transition(ILevelPlayer* player) override {
        ++travels;
        traveller = player;
        for (int i = 0; i < frames; ++i) co_await WaitNextFrame{};
        if (LevelSection* next = connected.Get(); next && player) next->SetTransformToStartPoint(player->PlayerTransform());
    }

    bool valid = true;
    int frames = 3;
    Ref<LevelSection> connected;
    int travels = 0;
    ILevelPlayer* traveller = nullptr;
};

class SectionsFixture : public EngineTest {
protected:
    void SetUp() override {
        _tweening.Register();
        TweenEngines::InitRuntimeEngines();
    }
    void TearDown() override { ILevelPlayer::SetInstance(nullptr); }

    // Writes an authored field as the loader would.
    template <typename V, typename T>
    static V& FieldOf(T& object, const char* name) {
        const FieldInfo* field = T::StaticType().FindField(name);
        EXPECT_NE(field, nullptr) << name;
        V* value = field ? field->template Get<V>(static_cast<void*>(&object)) : nullptr;
        EXPECT_NE(value, nullptr) << name;
        return *value;
    }

    // An enemy as small as level play needs it: a character with the enemy and health modules.
    static GameObject& MakeEnemy(const std::string& name, Transform* parent) {
        GameObject& object = GameObject::Create(name);
        if (parent) object.GetTransform().SetParent(parent);
        object.AddComponent<Character>();
        object.AddComponent<Enemy>();
        object.AddComponent<DamagableCharacter>();
        return object;
    }
    static void Kill(GameObject& enemy) {
        enemy.GetComponent<DamagableCharacter>()->TakeDamage(Damage::Infinity());
    }

    // A section of `size` at `position` with `enemies` enemies and a stand point at its centre.
    // Made in one construction scope, as a scene load makes it: the section wakes first.
    LevelSection& MakeSection(const std::string& name, const Vector3& position, bool start, int enemies,
                              float size = 4.0f) {
        engine->BeginConstruction();
        GameObject& object = GameObject::Create(name);
        object.GetTransform().SetPosition(position);
        GameObject& stand = GameObject::Create(name + " stand");
        stand.GetTransform().SetParent(&object.GetTransform());
        stand.GetTransform().SetLocalPosition(Vector3(0.0f, 0.0f, -1.0f));
        for (int i = 0; i < enemies; ++i) enemiesOf[name].push_back(&MakeEnemy(name + " enemy " + std::to_string(i), &object.GetTransform()));
        object.AddComponent<BoxCollider>().SetSize(Vector3(size));
        auto& section = object.AddComponent<LevelSection>();
        FieldOf<bool>(section, "startSection") = start;
        FieldOf<Ref<Transform>>(section, "playerStandPoint") = &stand.GetTransform();
        engine->EndConstruction();
        return section;
    }

    // `from`'s travel leads to `to` (or nowhere with null).
    static ScriptedTransition& Connect(LevelSection& from, LevelSection* to) {
        auto& transition = from.GetGameObject().AddComponent<ScriptedTransition>();
        transition.connected = to;
        return transition;
    }

    // An actor standing inside `section`, as if its collider had entered the volume.
    static RecordingActor& PlaceActor(LevelSection& section, const std::string& name) {
        GameObject& object = GameObject::Create(name);
        object.GetTransform().SetPosition(section.GetTransform().GetPosition());
        auto& actor = object.AddComponent<RecordingActor>();
        section.OnTriggerEnter(object.AddComponent<BoxCollider>());
        return actor;
    }

    FakePlayer& MakePlayer() {
        auto& player = GameObject::Create("Player").AddComponent<FakePlayer>();
        ILevelPlayer::SetInstance(&player);
        return player;
    }

    std::map<std::string, std::vector<GameObject*>> enemiesOf;

private:
    TweeningProjectSettings _tweening;
};

}  // namespace tether::test
