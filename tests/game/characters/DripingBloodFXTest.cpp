// Oil drips turning the splatters they land as: newest splatter first, in the splatters' frame.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/math/Rotation.h"
#include "game/characters/DripingBloodFX.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/EngineTest.h"

namespace tether::test {
namespace {

const Vector3 kUntouched(7.0f, 7.0f, 7.0f);

class Drips : public EngineTest {
protected:
    Drips() {
        GameObject& dripsObject = GameObject::Create("Drips");
        dripsObject.SetActive(false);
        drips = &dripsObject.AddComponent<ParticleSystem>();
        drips->playOnAwake = false;
        drips->simulationSpace = ParticleSimulationSpace::World;
        drips->collision = true;
        drips->maxParticles = 8;
        GameObject& splattersObject = GameObject::Create("Splatters");
        splattersObject.GetTransform().SetParent(&dripsObject.GetTransform(), false);
        // Turned so that its frame differs from the world's: its local x is the world's up.
        splattersObject.GetTransform().SetRotation(AngleAxis(90.0f, Vector3(0.0f, 0.0f, 1.0f)));
        splatters = &splattersObject.AddComponent<ParticleSystem>();
        splatters->playOnAwake = false;
        fx = &dripsObject.AddComponent<DripingBloodFX>();
        fx->SetEmitters(drips, splatters);
        dripsObject.SetActive(true);
        // The floor at height 0 tilts its normal toward +x by the drip's x, so every hit differs.
        ParticleSystem::SetCollisionQuery([this](const Vector3& a, const Vector3& b, float, ParticleHit& hit) {
            if (a.y < 0.0f || b.y >= 0.0f) return false;
            hit.point = Vector3(a.x, 0.0f, a.z);
            hit.normal = glm::normalize(Vector3(a.x, 1.0f, 0.0f));
            hit.collider = &floor.GetTransform();
            return true;
        });
    }
    ~Drips() override { ParticleSystem::SetCollisionQuery(nullptr); }

    // Drips falling onto the floor from just above it at x = 0, 1, 2, ...
    void Drop(int count) {
        std::vector<Particle> falling(static_cast<std::size_t>(count));
        for (int i = 0; i < count; ++i) {
            falling[static_cast<std::size_t>(i)].position = Vector3(float(i), 0.05f, 0.0f);
            falling[static_cast<std::size_t>(i)].velocity = Vector3(0.0f, -1.0f, 0.0f);
        }
        drips->SetParticles(falling.data(), count);
    }
    void Splatters(int count) {
        std::vector<Particle> lying(static_cast<std::size_t>(count));
        for (Particle& p : lying) p.rotation3D = kUntouched;
        splatters->SetParticles(lying.data(), count);
    }
    // The normal of the drip at x in the splatters' frame.
    Vector3 LocalNormal(float x) const {
        return glm::inverse(splatters->GetTransform().GetRotation()) * glm::normalize(Vector3(x, 1.0f, 0.0f));
    }

    GameObject& floor = GameObject::Create("Floor");
    ParticleSystem* drips = nullptr;
    ParticleSystem* splatters = nullptr;
    DripingBloodFX* fx = nullptr;
};

TEST_F(Drips, EachLandingTurnsOneSplatterCountingBackFromTheNewest) {
    struct Case {
        int drips, splatters;
    };
    for (const Case c : {Case{3, 2}, Case{1, 3}, Case{2, 0}}) {
        SCOPED_TRACE(testing::Message() << c.drips << " drips, " << c.splatters << " splatters");
        Drop(c.drips);
        Splatters(c.splatters);
        drips->Simulate(0.1f);
        std::vector<ParticleCollisionEvent> events;
        ASSERT_EQ(drips->GetCollisionEvents(&floor, events), c.drips);
        // More landings than splatters rotate the ones there are and make none.
        ASSERT_EQ(splatters->ParticleCount(), c.splatters);
        for (int i = 0; i < c.splatters; ++i) {
            const int landing = c.splatters - 1 - i;  // the newest splatter takes the first landing
            const Vector3 expected = landing < c.drips ? LocalNormal(float(landing)) : kUntouched;
            const Vector3 got = splatters->Particles()[static_cast<std::size_t>(i)].rotation3D;
            EXPECT_LT(glm::length(got - expected), 1e-5f) << "splatter " << i;
        }
    }
    // The first drip falls straight: its up is the splatters' local x.
    EXPECT_LT(glm::length(LocalNormal(0.0f) - Vector3(1.0f, 0.0f, 0.0f)), 1e-5f);
}

TEST_F(Drips, ALandingAllocatesNothing) {
    Drop(4);
    Splatters(6);
    drips->Simulate(0.1f);  // the drips' own event lists grow once
    Drop(4);
    Splatters(6);
    const long long before = AllocationCount();
    drips->Simulate(0.1f);
    EXPECT_EQ(AllocationCount() - before, 0);
    EXPECT_LT(glm::length(splatters->Particles()[5].rotation3D - LocalNormal(0.0f)), 1e-5f);
}

}  // namespace
}  // namespace tether::test
