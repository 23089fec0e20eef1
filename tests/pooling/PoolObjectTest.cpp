// Pool assets, their containers and settings, and typed references to them.
#include <gtest/gtest.h>

#include "engine/assets/Template.h"
#include "engine/core/GameObject.h"
#include "pooling/PoolElementBehaviour.h"
#include "pooling/PoolObjectReference.h"
#include "pooling/PoolingProjectSettings.h"
#include "tests/support/ContentFolder.h"
#include "tests/support/EngineTest.h"
#include "tests/support/LogCapture.h"

namespace tether {

// Shell and ExplodingShell form a base and derived pair, so the tests can ask for a type above or
// below a pool's target type.
class Shell : public PoolElementBehaviour {
    TETHER_TYPE(Shell, PoolElementBehaviour)
};
TETHER_REGISTER(Shell) {}
class ExplodingShell : public Shell {
    TETHER_TYPE(ExplodingShell, Shell)
};
TETHER_REGISTER(ExplodingShell) {}

namespace {

// Supplies an inactive ExplodingShell on an object named "Shell" as the source that pools copy.
class PoolObjectTest : public test::EngineTest {
protected:
    PoolObjectTest() {
        auto& go = GameObject::Create("Shell");
        source = &go.AddComponent<ExplodingShell>();
        go.SetActive(false);
    }
    ExplodingShell* source = nullptr;
};

TEST_F(PoolObjectTest, TypeChecksOfAssetAndReference) {
    PoolObject asset;
    asset.SetElementTemplate(*source);
    // The target type is wider than the source's real type, so the pool promises only Components
    // although each element is an ExplodingShell.
    asset.SetTargetType(Component::StaticType());
    asset.Init();
    ExplodingShell* shell = asset.Get<ExplodingShell>();  // derived from the target type: allowed
    ASSERT_NE(shell, nullptr);
    asset.Release(*shell);

    // Transform passes the type test (it is a Component), but the element is no Transform:
    // the answer is null and the element goes straight back.
    EXPECT_EQ(asset.Get<Transform>(), nullptr);
    EXPECT_EQ(asset.pool()->CountActive(), 0);

    PoolObjectReference<ExplodingShell> reference{Ref<PoolObject>(&asset)};
    EXPECT_TRUE(reference.IsInvalid());  // a base-type pool cannot promise ExplodingShells
    EXPECT_THROW(
        {
            try {
                // EXPECT_THROW checks only the exception's type. The inner try compares the text
                // and rethrows, so that the outer macro still sees the error.
                reference.Get();
            } catch (const PoolError& e) {
                EXPECT_STREQ(e.what(), "Pool type invalid");
                throw;
            }
        },
        PoolError);

    // The reference was made before this change and still follows it, so validity is worked out
    // from the asset's current target type on each call.
    asset.SetTargetType(ExplodingShell::StaticType());
    EXPECT_FALSE(reference.IsInvalid());
    EXPECT_NE(reference.Get(), nullptr);
    try {
        // Each element is also a Shell, but the request is compared with the target type first. A
        // type that is neither the target nor derived from it throws, unlike the null answer for
        // Transform above.
        asset.Get<Shell>();
        ADD_FAILURE() << "a base of the target type must be refused";
    } catch (const PoolError& e) {
        EXPECT_STREQ(e.what(), "Invalid requested type Shell. Pool target type is ExplodingShell.");
    }
}

// Counts wake-ups, so a test can see that the prototype a pool clones from never wakes.
class AwakeShell : public Shell {
    TETHER_TYPE(AwakeShell, Shell)

public:
    void Awake() override { ++sAwakened; }
    static inline int sAwakened = 0;
};
TETHER_REGISTER(AwakeShell) {}

TEST_F(PoolObjectTest, AnAuthoredTemplateIsClonedFromAPrototypeThatNeverWakes) {
    Template shellTemplate;
    shellTemplate.SetName("ShellFx");
    // The component is given by name, the one AwakeShell is registered under.
    shellTemplate.SetObject({{"name", "ShellFx"}, {"components", {{{"type", "AwakeShell"}}}}});
    PoolObject asset;
    asset.SetElementTemplate(Ref<Template>(&shellTemplate));
    asset.SetTargetType(AwakeShell::StaticType());
    // The counter is static and shared by all instances, so it is reset before the part being
    // measured.
    AwakeShell::sAwakened = 0;
    asset.Init();
    EXPECT_EQ(AwakeShell::sAwakened, 0);
    Transform* holder = asset.pool()->parent();
    EXPECT_EQ(holder->GetGameObject().GetName(), "ShellFx_pool");

    AwakeShell* a = asset.Get<AwakeShell>();
    AwakeShell* b = asset.Get<AwakeShell>();
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a, b);
    EXPECT_EQ(AwakeShell::sAwakened, 2);  // the two copies, not the prototype
    EXPECT_TRUE(a->GetGameObject().IsActiveInHierarchy());
    EXPECT_EQ(a->GetPool(), asset.pool());
    asset.Release(*a);
    EXPECT_FALSE(a->GetGameObject().IsActiveSelf());
    EXPECT_EQ(a->GetTransform().GetParent(), holder);
    // b is still handed out, so the only idle element is a, and it is reused instead of a third
    // copy being made.
    EXPECT_EQ(asset.Get<AwakeShell>(), a);
}

// A pool is valid for a target when its own type is the target or derived from it. ExplodingShell
// elements satisfy a request for Shell, but a Shell pool may hold plain Shells and fails a request
// for ExplodingShell.
TEST_F(PoolObjectTest, GetIsInvalidTable) {
    struct Case {
        // A pointer, unlike `target`, because a pool may have no type; that counts as invalid.
        const TypeInfo* pool;
        const TypeInfo& target;
        bool invalid;
    } cases[] = {
        {nullptr, Shell::StaticType(), true},
        {&Shell::StaticType(), Shell::StaticType(), false},
        {&ExplodingShell::StaticType(), Shell::StaticType(), false},
        {&Shell::StaticType(), ExplodingShell::StaticType(), true},
        {&Transform::StaticType(), Shell::StaticType(), true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PoolObjectReference<Shell>::GetIsInvalid(c.pool, c.target), c.invalid)
            << (c.pool ? c.pool->Name() : "none") << " as " << c.target.Name();
    EXPECT_FALSE(PoolObjectReference<Shell>().IsInvalid());  // no pool asset: not invalid
}

TEST_F(PoolObjectTest, StartUpErrorsStopTheBuild) {
    PoolObject noTemplate;
    try {
        noTemplate.Init();
        ADD_FAILURE();
    } catch (const PoolError& e) {
        EXPECT_STREQ(e.what(), "Pool element template is null!");
    }
    PoolObject unknownType;
    unknownType.SetElementTemplate(*source);
    unknownType.SetConfig(PoolConfig::Default());
    // Authored with a type name that no longer exists.
    const_cast<SerializableType&>(unknownType.serializedTargetType()) = SerializableType("Gone", "tether");
    try {
        unknownType.Init();
        ADD_FAILURE();
    } catch (const PoolError& e) {
        // rfind with position 0 is a "starts with" test; the serialized data that follows the
        // prefix is left open.
        EXPECT_EQ(std::string(e.what()).rfind("Pool target type not found. Serialized type data: ", 0), 0u) << e.what();
    }

    PoolingProjectSettings settings;
    PoolObjectsContainer good;
    PoolObject built;
    built.SetElementTemplate(*source);
    built.SetTargetType(ExplodingShell::StaticType());
    good.poolObjects().emplace_back(&built);
    PoolObjectsContainer never;
    PoolObject notBuilt;
    notBuilt.SetElementTemplate(*source);
    never.poolObjects().emplace_back(&notBuilt);
    // The order matters: a valid container, a null one at index 1, then one that must not be
    // reached.
    settings.containers() = {Ref<PoolObjectsContainer>(&good), Ref<PoolObjectsContainer>(), Ref<PoolObjectsContainer>(&never)};
    try {
        settings.Init();
        ADD_FAILURE();
    } catch (const PoolError& e) {
        EXPECT_STREQ(e.what(), "PoolObjectsContainer at index 1 is null! Check your project settings.");
    }
    // Containers are built in order and the error undoes nothing, so the pool before the null
    // entry exists and the one after it does not.
    EXPECT_NE(built.pool(), nullptr);
    // The holder is named after the source's game object, "Shell", not after its component type
    // ExplodingShell.
    EXPECT_EQ(built.pool()->parent()->GetGameObject().GetName(), "Shell_pool");
    EXPECT_EQ(notBuilt.pool(), nullptr);
    // Get does not build a pool on demand; Init must have run first.
    EXPECT_THROW(notBuilt.Get<ExplodingShell>(), PoolError);
}

TEST_F(PoolObjectTest, AuthoredSizesAboveTheLimitAreRefusedAndTheDefaultsUsed) {
    test::ContentFolder content;
    // Both sizes exceed the limit of 100000, maxSize by just one. Each is replaced by its own
    // default, 10 and 10000, and not cut down to the limit.
    content.Write("player/ShellPool.json", R"({"type": "PoolObject",
        "config": {"defaultCapacity": 2147483647, "maxSize": 100001, "collectionCheck": false}})");
    // Must exist before the load, since the messages are logged while the file is read.
    test::LogCapture log(LogLevel::Error);
    const auto* pool = content.Assets().Load<PoolObject>("player/ShellPool.json");
    ASSERT_NE(pool, nullptr);
    EXPECT_EQ(log.Messages(), (std::vector<std::string>{
        "content/player/ShellPool.json: config.defaultCapacity: 2147483647 is above the limit of 100000; using 10",
        "content/player/ShellPool.json: config.maxSize: 100001 is above the limit of 100000; using 10000"}));
    EXPECT_EQ(pool->config().defaultCapacity, 10);
    EXPECT_EQ(pool->config().maxSize, 10000);
    EXPECT_FALSE(pool->config().collectionCheck);  // the rest of the file still loads
}

}  // namespace
}  // namespace tether
