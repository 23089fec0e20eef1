#pragma once
// Small scenes for the physics tests: one frame is exactly one 0.02 s physics step.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "tests/support/EngineTest.h"

namespace tether::test {

class PhysicsTest : public EngineTest {
protected:
    static constexpr float kStep = 0.02f;

    void SetUp() override {
        EngineTest::SetUp();
        Physics::ResetSettings();
        Time::SetFixedDeltaTime(kStep);
        Time::SetFixedFrameTime(kStep);
    }
    void TearDown() override {
        EngineTest::TearDown();
        Physics::ResetSettings();
    }

    GameObject& Object(const std::string& name, const Vector3& position) {
        GameObject& g = GameObject::Create(name);
        g.GetTransform().SetPosition(position);
        return g;
    }
    // A dynamic 1 m box (or sphere) of the given mass.
    Rigidbody& Box(const std::string& name, const Vector3& position, float mass = 1.0f) {
        GameObject& g = Object(name, position);
        g.AddComponent<BoxCollider>();
        Rigidbody& rb = g.AddComponent<Rigidbody>();
        rb.SetMass(mass);
        return rb;
    }
    Rigidbody& Ball(const std::string& name, const Vector3& position, float radius = 0.5f) {
        GameObject& g = Object(name, position);
        g.AddComponent<SphereCollider>().SetRadius(radius);
        return g.AddComponent<Rigidbody>();
    }
    // A static floor whose top face is at y = 0.
    BoxCollider& Floor() {
        GameObject& g = Object("floor", Vector3(0.0f, -0.5f, 0.0f));
        BoxCollider& box = g.AddComponent<BoxCollider>();
        box.SetSize(Vector3(40.0f, 1.0f, 40.0f));
        return box;
    }
    void Steps(int n) { Frames(n); }
};

}  // namespace tether::test
