// The store and the code-built pools: counts, hooks, limits, double release, record pools.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/reflect/Serializer.h"
#include "engine/render/ParticleSystem.h"
#include "pooling/AssetPool.h"
#include "pooling/ComponentPool.h"
#include "pooling/ComponentRecordPool.h"
#include "pooling/GenericAssetPool.h"
#include "pooling/ObjectIdMap.h"
#include "pooling/PoolElementBehaviour.h"
#include "pooling/PoolParentProvider.h"
#include "pooling/PoolableParticle.h"
#include "tests/support/EngineTest.h"
#include "tests/support/LogCapture.h"

namespace tether {

// Records every hook it hears, and whether its object was active at the time.
class CountingElement : public PoolElementBehaviour {
    TETHER_TYPE(CountingElement, PoolElementBehaviour)

public:
    void OnCreateInPool() override { log.push_back("create"); }
    void OnGetInPool() override { log.push_back(std::string("get:") + (GetGameObject().IsActiveSelf() ? "active" : "inactive")); }
    void OnReleaseInPool() override { log.push_back(std::string("release:") + (GetGameObject().IsActiveSelf() ? "active" : "inactive")); }
    void OnDestroyInPool() override { log.push_back("destroy"); }
    std::vector<std::string> log;
};
TETHER_REGISTER(CountingElement) {}

// A small asset with one value, enough to tell a blank instance from a copy.
class Note : public Asset {
    TETHER_TYPE(Note, Asset)

public:
    int value = 0;
};
TETHER_REGISTER(Note) { type.Field("value", &Note::value); }

namespace {

// Supplies an inactive source on an object named "Element". The pools copy it and never hand out
// the source itself.
class PoolTest : public test::EngineTest {
protected:
    PoolTest() {
        auto& go = GameObject::Create("Element");
        source = &go.AddComponent<CountingElement>();
        go.SetActive(false);
    }
    CountingElement* source = nullptr;
};

TEST_F(PoolTest, GetCreatesUnderTheHolderAndReleaseReusesAndCounts) {
    ComponentPool<CountingElement> pool(source, nullptr);
    Transform* holder = pool.parent();
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(holder->GetGameObject().GetName(), "Element_pool");
    // The holders of separate pools share one root object, found here as the holder's parent.
    EXPECT_EQ(holder->GetParent()->GetGameObject().GetName(), "pools_v2");

    CountingElement& a = pool.Get();
    EXPECT_TRUE(a.GetGameObject().IsActiveSelf());
    EXPECT_EQ(a.GetPool(), &pool);
    // The pool creates the copy, calls the create and get hooks and activates the object last, so
    // a get hook can prepare the element before it is seen.
    EXPECT_EQ(a.log, (std::vector<std::string>{"create", "get:inactive"}));  // hook before activation
    EXPECT_EQ(pool.CountAll(), 1);
    EXPECT_EQ(pool.CountActive(), 1);

    // A user may move the element anywhere while holding it; release has to bring it back under
    // the holder.
    GameObject& elsewhere = GameObject::Create("Level");
    a.GetTransform().SetParent(&elsewhere.GetTransform());
    a.ReturnToPool();
    EXPECT_EQ(a.log.back(), "release:active");  // hook while still active
    EXPECT_FALSE(a.GetGameObject().IsActiveSelf());
    EXPECT_EQ(a.GetTransform().GetParent(), holder);
    EXPECT_EQ(pool.CountInactive(), 1);
    // The same object comes back and the total stays at 1, so this is reuse and not a new copy.
    EXPECT_EQ(&pool.Get(), &a);
    EXPECT_EQ(pool.CountAll(), 1);
}

TEST_F(PoolTest, MaxSizeOneKeepsTheFirstReleaseAndDestroysTheSecond) {
    PoolConfig config;
    // The limit applies to idle elements only: two can be handed out at once below.
    config.maxSize = 1;
    ComponentPool<CountingElement> pool(source, nullptr, config);
    CountingElement& a = pool.Get();
    CountingElement& b = pool.Get();
    // Elements are released in list order. a takes the single idle place, b finds the store full
    // and is destroyed, and the total drops from 2 to 1.
    pool.Release(std::vector<CountingElement*>{&a, &b});
    EXPECT_EQ(pool.CountInactive(), 1);
    EXPECT_EQ(pool.CountAll(), 1);
    EXPECT_FALSE(a.GetGameObject().IsDestroying());
    // b is only marked for destruction at this point, so its log can still be read on the next
    // line.
    EXPECT_TRUE(b.GetGameObject().IsDestroying());
    EXPECT_EQ(b.log.back(), "destroy");
    EXPECT_EQ(&pool.Get(), &a);
}

// Room is made for at most as many elements as the store can keep: a default capacity far above
// the maximum size (a pool built in code) reserves no more than that.
TEST_F(PoolTest, DefaultCapacityAboveTheMaxSizeReservesOnlyTheMaxSize) {
    PoolConfig config;
    config.defaultCapacity = 2147483647;
    config.maxSize = 2;
    // The reserved room is not measured. Reserving all 2147483647 places would be expected to fail
    // before the counts are reached.
    ComponentPool<CountingElement> pool(source, nullptr, config);
    CountingElement& a = pool.Get();
    pool.Release(a);
    EXPECT_EQ(pool.CountAll(), 1);
    EXPECT_EQ(&pool.Get(), &a);
}

TEST_F(PoolTest, AbstractionSupportOffGivesNoHooksAndNoPool) {
    PoolConfig config;
    // With this off the pool treats elements as plain components: it calls no hooks and does not
    // tell them which pool they belong to.
    config.abstractionSupport = false;
    ComponentPool<CountingElement> pool(source, nullptr, config);
    CountingElement& a = pool.Get();
    EXPECT_TRUE(a.log.empty());
    EXPECT_EQ(a.GetPool(), nullptr);
    a.ReturnToPool();  // no pool: nothing
    // Nothing was returned, so the element stays active and still counts as handed out.
    EXPECT_TRUE(a.GetGameObject().IsActiveSelf());
    EXPECT_EQ(pool.CountActive(), 1);
}

// Every way of releasing one hand-out twice. After each, the pool must not hand the element to
// a second user: `held` is what users still hold, and three more hand-outs must all be new to
// them. `idle` is how many elements the pool then keeps.
TEST_F(PoolTest, DoubleReleaseNeverHandsOneElementToTwoUsers) {
    using Pool = ComponentPool<CountingElement>;
    struct Case {
        const char* name;
        int maxSize;
        bool throwsWithCheck;  // whether the second release is the store's error
        // Runs one scenario on a fresh pool and returns the elements that users still hold
        // afterwards.
        std::function<std::vector<CountingElement*>(Pool&, bool check)> run;
        int idle;
    };
    // Performs the release that comes too late. With the check on it must throw; with it off it
    // must pass quietly and leave the pool intact.
    auto second = [](Pool& pool, CountingElement& e, bool check) {
        if (check) EXPECT_THROW(pool.Release(e), PoolError);
        else pool.Release(e);
    };
    const Case cases[] = {
        {"twice while idle", 10, true,
         [&](Pool& pool, bool check) {
             // One release may add one idle entry only. If the second were stored too, the idle
             // count would be 2 and two later Gets would return the same element.
             CountingElement& a = pool.Get();
             pool.Release(a);
             second(pool, a, check);
             return std::vector<CountingElement*>{};
         },
         1},
        {"through ReturnToPool twice", 10, true,
         [&](Pool& pool, bool check) {
             CountingElement& a = pool.Get();
             a.ReturnToPool();
             // The element keeps its link to the pool after the first return, so the second call
             // reaches the pool and meets the same check.
             if (check) EXPECT_THROW(a.ReturnToPool(), PoolError);
             else a.ReturnToPool();
             return std::vector<CountingElement*>{};
         },
         1},
        {"again after the full store destroyed it", 0, true,
         [&](Pool& pool, bool check) {
             // With a maximum size of 0 the first release destroys the element at once. The second
             // must not count it out again, which would take the total below 0.
             CountingElement& a = pool.Get();
             pool.Release(a);
             EXPECT_TRUE(a.GetGameObject().IsDestroying());
             second(pool, a, check);
             EXPECT_EQ(pool.CountAll(), 0);
             return std::vector<CountingElement*>{};
         },
         0},
        {"by a scoped handle after an explicit release", 10, false,
         [&](Pool& pool, bool) {
             CountingElement* a = nullptr;
             {
                 // The second release comes from the handle's destructor. It must stay silent even
                 // with the check on, because an exception leaving a destructor ends the program.
                 auto handle = pool.Get(a);
                 pool.Release(*a);
             }
             return std::vector<CountingElement*>{};
         },
         1},
        {"by a stale scoped handle after the element went to another user", 10, false,
         [&](Pool& pool, bool) {
             CountingElement* a = nullptr;
             CountingElement* b = nullptr;
             {
                 auto handle = pool.Get(a);
                 pool.Release(*a);
                 // The element is handed out a second time while the first handle still lives.
                 // Comparing the element alone would make the handle take it from b's user, so the
                 // handle must know which hand-out it belongs to.
                 b = &pool.Get();
                 EXPECT_EQ(a, b);  // reused: the handle's hand-out is over
             }
             EXPECT_TRUE(b->GetGameObject().IsActiveSelf());
             EXPECT_EQ(pool.CountActive(), 1);
             return std::vector<CountingElement*>{b};
         },
         0},
        {"after its user destroyed it", 10, false,
         [&](Pool& pool, bool) {
             CountingElement& a = pool.Get();
             // The user destroys the object without releasing it first. A later release must drop
             // it from the counts and not store a dying object.
             Destroy(&a.GetGameObject());
             pool.Release(a);
             EXPECT_EQ(a.log.back(), "destroy");
             EXPECT_EQ(pool.CountAll(), 0);
             return std::vector<CountingElement*>{};
         },
         0},
    };
    // Six scenarios, each with the check on and off, give twelve runs, each with its own pool.
    for (const Case& c : cases)
        for (bool check : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (check ? ", collection check on" : ", collection check off"));
            PoolConfig config;
            config.collectionCheck = check;
            config.maxSize = c.maxSize;
            Pool pool(source, nullptr, config);
            std::vector<CountingElement*> held = c.run(pool, check);
            EXPECT_EQ(pool.CountInactive(), c.idle);
            // With one idle element the first Get reuses it and the other two make copies; with
            // none idle all three are new. Each is added to `held`, so the next is compared with
            // these as well.
            for (int i = 0; i < 3; ++i) {
                CountingElement& next = pool.Get();
                EXPECT_FALSE(next.GetGameObject().IsDestroying());
                EXPECT_EQ(std::count(held.begin(), held.end(), &next), 0) << "handed out twice";
                held.push_back(&next);
            }
            // Normally 3, and 4 in the stale handle scenario, where b is still held.
            EXPECT_EQ(pool.CountActive(), int(held.size()));
            // Carries out the pending destruction, so objects marked in this run do not linger
            // into the next.
            engine->FlushDestroyed();
        }
}

TEST_F(PoolTest, ElementsThatWentWithTheirUsersSceneLeaveTheCounts) {
    ComponentPool<CountingElement> pool(source, nullptr);
    // Destroys each element at once while it is handed out, with no release, as unloading its
    // scene would.
    for (int i = 0; i < 16; ++i) engine->DestroyImmediate(pool.Get().GetGameObject());
    // Counted out at once, before any sweep: between levels a pool reads as idle again.
    EXPECT_EQ(pool.CountAll(), 0);
    EXPECT_EQ(pool.CountActive(), 0);
    pool.Get();  // making a new element sweeps the dead ones out of the table
    // The total is 1 and not 17: the sixteen lost elements are not counted again.
    EXPECT_EQ(pool.CountAll(), 1);
    EXPECT_EQ(pool.CountActive(), 1);
    CountingElement& idle = pool.Get();
    pool.Release(idle);
    engine->DestroyImmediate(idle.GetGameObject());  // an idle one gone behind the pool's back
    // Of two elements, the idle one was lost. Only the one handed out earlier remains, so total
    // and active are both 1.
    EXPECT_EQ(pool.CountAll(), 1);
    EXPECT_EQ(pool.CountInactive(), 0);
    EXPECT_EQ(pool.CountActive(), 1);
}

TEST_F(PoolTest, AnElementMadeElsewhereJoinsThePoolWhenReleased) {
    ComponentPool<CountingElement> pool(source, nullptr);
    GameObject& stray = GameObject::Create("Stray");
    auto& element = stray.AddComponent<CountingElement>();
    // The pool did not create this element, yet it adopts it: the total rises from 0 to 1 and the
    // next Get hands it out.
    pool.Release(element);
    EXPECT_EQ(pool.CountAll(), 1);
    EXPECT_EQ(pool.CountInactive(), 1);
    EXPECT_EQ(&pool.Get(), &element);
}

TEST_F(PoolTest, ReleasingAnElementOfAnotherTypeThroughIPoolIsAnError) {
    ComponentPool<CountingElement> pool(source, nullptr);
    class Other : public PoolElementBehaviour {
    } other;
    // Through IPool any pool element can be passed in, so the type has to be checked when the call
    // runs.
    EXPECT_THROW(static_cast<IPool&>(pool).Release(other), PoolError);
}

TEST_F(PoolTest, ScopedHandleReleasesWhenDisposed) {
    ComponentPool<CountingElement> pool(source, nullptr);
    CountingElement* element = nullptr;
    {
        // The element comes back through the argument and the handle owns its return. The handle
        // needs a name: a temporary would release the element at the end of this statement.
        auto handle = pool.Get(element);
        EXPECT_EQ(pool.CountActive(), 1);
    }
    EXPECT_EQ(pool.CountInactive(), 1);
    EXPECT_FALSE(element->GetGameObject().IsActiveSelf());
}

TEST_F(PoolTest, ClearDestroysIdleElementsAndIdleElementsDestroyedElsewhereAreSkipped) {
    ComponentPool<CountingElement> pool(source, nullptr);
    CountingElement& a = pool.Get();
    CountingElement& b = pool.Get();
    pool.Release(a);
    pool.Release(b);
    // b was the last one released and is now gone, so the pool has to pass over its entry and find
    // a.
    engine->DestroyImmediate(b.GetGameObject());  // gone behind the pool's back
    CountingElement& again = pool.Get();
    EXPECT_EQ(&again, &a);
    EXPECT_EQ(pool.CountAll(), 1);
    pool.Release(again);
    // a is idle again by now, so Clear destroys it and the total falls to 0.
    pool.Clear();
    EXPECT_EQ(pool.CountAll(), 0);
    EXPECT_TRUE(a.GetGameObject().IsDestroying());
}

TEST_F(PoolTest, RecordPoolReleaseAllThenGetReuses) {
    ComponentRecordPool<CountingElement> pool(source, nullptr);
    std::vector<CountingElement*> first{&pool.Get(), &pool.Get(), &pool.Get()};
    ASSERT_EQ(pool.ActiveElements().size(), 3u);
    // A single release also takes the element off the active record, so ReleaseAll below returns
    // just the other two. One plus two gives the three idle elements expected.
    pool.Release(*first[1]);
    EXPECT_EQ(pool.ActiveElements().size(), 2u);
    pool.ReleaseAll();
    EXPECT_TRUE(pool.ActiveElements().empty());
    EXPECT_EQ(pool.CountInactive(), 3);
    for (int i = 0; i < 3; ++i) pool.Get();
    EXPECT_EQ(pool.CountAll(), 3);  // nothing new was made
    // All three elements are handed out at this moment, so Clear must empty the active record and
    // count these out too.
    pool.Clear();
    EXPECT_TRUE(pool.ActiveElements().empty());
    EXPECT_EQ(pool.CountAll(), 0);
}

TEST_F(PoolTest, RecordPoolDiscardedWithActiveElementsReportsThem) {
    // Declared outside the block because the report is made when the pool is destroyed at its end.
    const test::LogCapture errors(LogLevel::Error);
    {
        ComponentRecordPool<CountingElement> pool(source, nullptr);
        pool.Get();
    }
    EXPECT_EQ(errors.Messages(),
              std::vector<std::string>{"Active elements in CountingElement pool (Element) were not released!"});
}

TEST_F(PoolTest, AssetPoolsMakeBlankInstancesOrCopies) {
    // Without a source the pool makes default instances; given one, as with `original` below, it
    // makes copies that carry its value.
    AssetPool<Note> blank;
    Note& n = blank.Get();
    EXPECT_EQ(n.value, 0);
    Note original;
    original.value = 7;
    AssetPool<Note> copies(&original);
    Note& c = copies.Get();
    EXPECT_NE(&c, &original);
    EXPECT_EQ(c.value, 7);

    Note* fromGeneric = nullptr;
    { auto handle = GenericAssetPool<Note>::Get(fromGeneric); }
    // The pool is reached through static calls and shared by all users of Note. The handle above
    // has already returned its element, so this Get receives the same one.
    EXPECT_EQ(&GenericAssetPool<Note>::Get(), fromGeneric);
    // The shared pool outlives this test, so the element is returned and not left counted as
    // handed out.
    GenericAssetPool<Note>::Release(*fromGeneric);
}

TEST_F(PoolTest, ParticleEffectReturnsItselfWhenItsEmissionStops) {
    GameObject& fx = GameObject::Create("Hit");
    auto& ps = fx.AddComponent<ParticleSystem>();
    // A looping system would never stop on its own, and the effect would never return.
    ps.looping = false;
    ps.duration = 0.1f;
    ps.startLifetime = 0.1f;
    fx.AddComponent<PoolableParticle>();
    fx.SetActive(false);
    ComponentPool<PoolableParticle> pool(fx.GetComponent<PoolableParticle>(), nullptr);
    PoolableParticle& effect = pool.Get();
    ASSERT_NE(effect.particleSystem(), nullptr);
    // The stop has to be reported through a callback, since that is how the effect learns that it
    // can go back to its pool.
    EXPECT_EQ(effect.particleSystem()->stopAction, ParticleStopAction::Callback);
    effect.particleSystem()->Play();
    // The frames must outlast the 0.1 s of emission and the 0.1 s particle lifetime.
    Frames(30);
    EXPECT_EQ(pool.CountInactive(), 1);
    EXPECT_FALSE(effect.GetGameObject().IsActiveSelf());
}

// An effect from a kill just before a win must not play on in the next level: a scene unload
// returns every effect still handed out, playing or not, with its particles gone.
TEST_F(PoolTest, ASceneUnloadReturnsTheEffectsStillHandedOut) {
    GameObject& fx = GameObject::Create("Burst");
    auto& ps = fx.AddComponent<ParticleSystem>();
    ps.looping = false;
    // Five seconds of emission and lifetime keep the effect from ending by itself during the three
    // frames below.
    ps.duration = 5.0f;
    ps.startLifetime = 5.0f;
    fx.AddComponent<PoolableParticle>();
    fx.SetActive(false);
    ComponentPool<PoolableParticle> pool(fx.GetComponent<PoolableParticle>(), nullptr);
    Scene& level = engine->CreateScene("Level");
    PoolableParticle& playing = pool.Get();
    playing.particleSystem()->Play();
    // Emitting by hand gives the system live particles straight away.
    playing.particleSystem()->Emit(4);
    PoolableParticle& held = pool.Get();  // handed out, not yet played
    Frames(3);
    ASSERT_EQ(pool.CountActive(), 2);
    // Makes sure there is something to stop; otherwise the later check that no particles remain
    // would prove nothing.
    ASSERT_TRUE(playing.particleSystem()->IsAlive());

    // No user releases anything here: the unload alone must return both effects.
    engine->UnloadSceneNow(level);
    EXPECT_EQ(pool.CountActive(), 0);
    for (PoolableParticle* effect : {&playing, &held}) {
        EXPECT_FALSE(effect->HandedOut());
        EXPECT_FALSE(effect->GetGameObject().IsActiveSelf());
        EXPECT_FALSE(effect->particleSystem()->IsAlive());
    }
    // Handed out again, it plays from nothing and is returned by its own stop as before.
    PoolableParticle& again = pool.Get();
    again.particleSystem()->Play();
    EXPECT_TRUE(again.particleSystem()->IsAlive());
    EXPECT_EQ(pool.CountActive(), 1);
}

TEST_F(PoolTest, EveryHolderIsNewAndRegisteredHoldersMoveUnderTheRoot) {
    Transform& a = PoolParentProvider::GetParent("Rope");
    Transform& b = PoolParentProvider::GetParent("Rope");
    // Two pools of the same name get separate holders, so their idle elements are never mixed
    // under one parent.
    EXPECT_NE(&a, &b);
    EXPECT_EQ(a.GetGameObject().GetName(), "Rope_pool");
    GameObject& own = GameObject::Create("custom");
    PoolParentProvider::RegisterParent(own.GetTransform());
    EXPECT_EQ(own.GetTransform().GetParent(), &PoolParentProvider::baseParent());
    // The root sits in the persistent scene, so unloading a level does not take the holders and
    // their idle elements with it.
    EXPECT_EQ(PoolParentProvider::baseParent().GetGameObject().GetScene(), &engine->PersistentScene());
}

}  // namespace
}  // namespace tether

namespace tether {
namespace {

TEST(ObjectIdMapTest, EntriesSurviveChurnAndGrowth) {
    // A small starting size makes the map grow while it takes in 200 ids.
    ObjectIdMap map(4);
    std::vector<ObjectId> ids;
    // Position k holds index k + 1, with generations cycling through 0, 1 and 2.
    for (std::uint32_t i = 1; i <= 200; ++i) ids.push_back(ObjectId{i, i % 3});
    // Many rounds of set-all, erase-half leave removed marks everywhere.
    for (std::uint64_t round = 0; round < 20; ++round) {
        // The round is part of the value, so a stale entry from an earlier round would show. After
        // the last round, 19, index 2 must hold 19002.
        for (const ObjectId& id : ids) map.Set(id, round * 1000 + id.index);
        // Erases positions 0, 2, 4 and so on, leaving 100 ids, all with even indexes.
        for (std::size_t i = 0; i < ids.size(); i += 2) map.Erase(ids[i]);
    }
    EXPECT_EQ(map.Size(), ids.size() / 2);
    for (std::size_t i = 0; i < ids.size(); ++i) {
        const std::uint64_t* value = map.Find(ids[i]);
        ASSERT_EQ(value != nullptr, i % 2 == 1) << i;
        if (value) {
            EXPECT_EQ(*value, 19 * 1000 + ids[i].index) << i;
        }
    }
    EXPECT_FALSE(map.Contains(ObjectId{1, 7}));  // same slot, another generation
    // Of the even indexes left, 2 to 100 match, which is 50 entries. Position 1 has index 2 and
    // goes; position 101 has index 102 and stays.
    EXPECT_EQ(map.EraseIf([](ObjectId id, std::uint64_t) { return id.index <= 100; }), 50u);
    EXPECT_EQ(map.Size(), 50u);
    EXPECT_FALSE(map.Contains(ids[1]));
    EXPECT_TRUE(map.Contains(ids[101]));
    map.Clear();
    EXPECT_EQ(map.Size(), 0u);
    EXPECT_FALSE(map.Contains(ids[101]));
}

}  // namespace
}  // namespace tether

namespace tether {
namespace {

// Starts without the shared source, because this test creates its own and controls when the pool
// ends.
class PoolLifetimeTest : public test::EngineTest {};

TEST_F(PoolLifetimeTest, AnElementOutlivingItsPoolNoLongerReturnsToIt) {
    GameObject& go = GameObject::Create("Element");
    auto& source = go.AddComponent<CountingElement>();
    go.SetActive(false);
    CountingElement* element = nullptr;
    {
        ComponentPool<CountingElement> pool(&source, nullptr);
        element = &pool.Get();
        EXPECT_EQ(element->GetPool(), &pool);
    }
    // The pool clears the link in elements still handed out when it is destroyed. Otherwise
    // ReturnToPool would call into a pool that no longer exists.
    EXPECT_EQ(element->GetPool(), nullptr);
    element->ReturnToPool();  // nothing to return to
    EXPECT_TRUE(element->GetGameObject().IsActiveSelf());
}

}  // namespace
}  // namespace tether
