// The store and the code-built pools: counts, hooks, limits, double release, record pools.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/render/ParticleSystem.h"
#include "pooling/AssetPool.h"
#include "pooling/ComponentPool.h"
#include "pooling/ComponentRecordPool.h"
#include "pooling/GenericAssetPool.h"
#include "pooling/ObjectIdSet.h"
#include "pooling/PoolElementBehaviour.h"
#include "pooling/PoolParentProvider.h"
#include "pooling/PoolableParticle.h"
#include "tests/support/EngineTest.h"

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

class Note : public Asset {
    TETHER_TYPE(Note, Asset)

public:
    int value = 0;
};
TETHER_REGISTER(Note) { type.Field("value", &Note::value); }

namespace {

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
    EXPECT_EQ(holder->GetParent()->GetGameObject().GetName(), "pools_v2");

    CountingElement& a = pool.Get();
    EXPECT_TRUE(a.GetGameObject().IsActiveSelf());
    EXPECT_EQ(a.GetPool(), &pool);
    EXPECT_EQ(a.log, (std::vector<std::string>{"create", "get:inactive"}));  // hook before activation
    EXPECT_EQ(pool.CountAll(), 1);
    EXPECT_EQ(pool.CountActive(), 1);

    GameObject& elsewhere = GameObject::Create("Level");
    a.GetTransform().SetParent(&elsewhere.GetTransform());
    a.ReturnToPool();
    EXPECT_EQ(a.log.back(), "release:active");  // hook while still active
    EXPECT_FALSE(a.GetGameObject().IsActiveSelf());
    EXPECT_EQ(a.GetTransform().GetParent(), holder);
    EXPECT_EQ(pool.CountInactive(), 1);
    EXPECT_EQ(&pool.Get(), &a);
    EXPECT_EQ(pool.CountAll(), 1);
}

TEST_F(PoolTest, MaxSizeOneKeepsTheFirstReleaseAndDestroysTheSecond) {
    PoolConfig config;
    config.maxSize = 1;
    ComponentPool<CountingElement> pool(source, nullptr, config);
    CountingElement& a = pool.Get();
    CountingElement& b = pool.Get();
    pool.Release(std::vector<CountingElement*>{&a, &b});
    EXPECT_EQ(pool.CountInactive(), 1);
    EXPECT_EQ(pool.CountAll(), 1);
    EXPECT_FALSE(a.GetGameObject().IsDestroying());
    EXPECT_TRUE(b.GetGameObject().IsDestroying());
    EXPECT_EQ(b.log.back(), "destroy");
    EXPECT_EQ(&pool.Get(), &a);
}

TEST_F(PoolTest, AbstractionSupportOffGivesNoHooksAndNoPool) {
    PoolConfig config;
    config.abstractionSupport = false;
    ComponentPool<CountingElement> pool(source, nullptr, config);
    CountingElement& a = pool.Get();
    EXPECT_TRUE(a.log.empty());
    EXPECT_EQ(a.GetPool(), nullptr);
    a.ReturnToPool();  // no pool: nothing
    EXPECT_TRUE(a.GetGameObject().IsActiveSelf());
    EXPECT_EQ(pool.CountActive(), 1);
}

TEST_F(PoolTest, DoubleReleaseNeverHandsOneElementToTwoUsers) {
    for (bool check : {true, false}) {
        SCOPED_TRACE(check ? "collection check on" : "collection check off");
        PoolConfig config;
        config.collectionCheck = check;
        ComponentPool<CountingElement> pool(source, nullptr, config);
        CountingElement& a = pool.Get();
        pool.Release(a);
        if (check) EXPECT_THROW(pool.Release(a), PoolError);
        else pool.Release(a);
        EXPECT_EQ(pool.CountInactive(), 1);
        CountingElement& first = pool.Get();
        CountingElement& second = pool.Get();
        EXPECT_NE(&first, &second);
    }
}

TEST_F(PoolTest, ReleasingAnElementOfAnotherTypeThroughIPoolIsAnError) {
    ComponentPool<CountingElement> pool(source, nullptr);
    class Other : public PoolElementBehaviour {
    } other;
    EXPECT_THROW(static_cast<IPool&>(pool).Release(other), PoolError);
}

TEST_F(PoolTest, ScopedHandleReleasesWhenDisposed) {
    ComponentPool<CountingElement> pool(source, nullptr);
    CountingElement* element = nullptr;
    {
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
    engine->DestroyImmediate(b.GetGameObject());  // gone behind the pool's back
    CountingElement& again = pool.Get();
    EXPECT_EQ(&again, &a);
    EXPECT_EQ(pool.CountAll(), 1);
    pool.Release(again);
    pool.Clear();
    EXPECT_EQ(pool.CountAll(), 0);
    EXPECT_TRUE(a.GetGameObject().IsDestroying());
}

TEST_F(PoolTest, RecordPoolReleaseAllThenGetReuses) {
    ComponentRecordPool<CountingElement> pool(source, nullptr);
    std::vector<CountingElement*> first{&pool.Get(), &pool.Get(), &pool.Get()};
    ASSERT_EQ(pool.ActiveElements().size(), 3u);
    pool.Release(*first[1]);
    EXPECT_EQ(pool.ActiveElements().size(), 2u);
    pool.ReleaseAll();
    EXPECT_TRUE(pool.ActiveElements().empty());
    EXPECT_EQ(pool.CountInactive(), 3);
    for (int i = 0; i < 3; ++i) pool.Get();
    EXPECT_EQ(pool.CountAll(), 3);  // nothing new was made
    pool.Clear();
    EXPECT_TRUE(pool.ActiveElements().empty());
    EXPECT_EQ(pool.CountAll(), 0);
}

TEST_F(PoolTest, RecordPoolDiscardedWithActiveElementsReportsThem) {
    std::vector<std::string> errors;
    auto id = Log::MessageReceived().Subscribe([&](const std::string& m, const std::string&, LogLevel level) {
        if (level == LogLevel::Error) errors.push_back(m);
    });
    {
        ComponentRecordPool<CountingElement> pool(source, nullptr);
        pool.Get();
    }
    Log::MessageReceived().Unsubscribe(id);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "Active elements in CountingElement pool (Element) were not released!");
}

TEST_F(PoolTest, AssetPoolsMakeBlankInstancesOrCopies) {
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
    EXPECT_EQ(&GenericAssetPool<Note>::Get(), fromGeneric);
    GenericAssetPool<Note>::Release(*fromGeneric);
}

TEST_F(PoolTest, ParticleEffectReturnsItselfWhenItsEmissionStops) {
    GameObject& fx = GameObject::Create("Hit");
    auto& ps = fx.AddComponent<ParticleSystem>();
    ps.looping = false;
    ps.duration = 0.1f;
    ps.startLifetime = 0.1f;
    fx.AddComponent<PoolableParticle>();
    fx.SetActive(false);
    ComponentPool<PoolableParticle> pool(fx.GetComponent<PoolableParticle>(), nullptr);
    PoolableParticle& effect = pool.Get();
    ASSERT_NE(effect.particleSystem(), nullptr);
    EXPECT_EQ(effect.particleSystem()->stopAction, ParticleStopAction::Callback);
    effect.particleSystem()->Play();
    Frames(30);
    EXPECT_EQ(pool.CountInactive(), 1);
    EXPECT_FALSE(effect.GetGameObject().IsActiveSelf());
}

TEST_F(PoolTest, EveryHolderIsNewAndRegisteredHoldersMoveUnderTheRoot) {
    Transform& a = PoolParentProvider::GetParent("Rope");
    Transform& b = PoolParentProvider::GetParent("Rope");
    EXPECT_NE(&a, &b);
    EXPECT_EQ(a.GetGameObject().GetName(), "Rope_pool");
    GameObject& own = GameObject::Create("custom");
    PoolParentProvider::RegisterParent(own.GetTransform());
    EXPECT_EQ(own.GetTransform().GetParent(), &PoolParentProvider::baseParent());
    EXPECT_EQ(PoolParentProvider::baseParent().GetGameObject().GetScene(), &engine->PersistentScene());
}

}  // namespace
}  // namespace tether

namespace tether {
namespace {

TEST(ObjectIdSetTest, MembershipSurvivesChurnAndGrowth) {
    ObjectIdSet set(4);
    std::vector<ObjectId> ids;
    for (std::uint32_t i = 1; i <= 200; ++i) ids.push_back(ObjectId{i, i % 3});
    // Many rounds of insert-all, erase-half leave removed marks everywhere.
    for (int round = 0; round < 20; ++round) {
        for (const ObjectId& id : ids) set.Insert(id);
        for (std::size_t i = 0; i < ids.size(); i += 2) set.Erase(ids[i]);
    }
    EXPECT_EQ(set.Size(), ids.size() / 2);
    for (std::size_t i = 0; i < ids.size(); ++i) EXPECT_EQ(set.Contains(ids[i]), i % 2 == 1) << i;
    EXPECT_FALSE(set.Contains(ObjectId{1, 7}));  // same slot, another generation
    set.Clear();
    EXPECT_EQ(set.Size(), 0u);
    EXPECT_FALSE(set.Contains(ids[1]));
}

}  // namespace
}  // namespace tether

namespace tether {
namespace {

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
    EXPECT_EQ(element->GetPool(), nullptr);
    element->ReturnToPool();  // nothing to return to
    EXPECT_TRUE(element->GetGameObject().IsActiveSelf());
}

}  // namespace
}  // namespace tether
