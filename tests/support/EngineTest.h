#pragma once
// Fixture for tests that need a running engine: a fresh Engine per test, in fixed-frame-time
// mode (60 fps), with Application and Time back at their start-up values.
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"

namespace tether::test {

// The engine is made in the constructor, so derived fixtures may make objects in their
// member initialisers.
class EngineTest : public ::testing::Test {
protected:
    EngineTest() : engine(std::make_unique<Engine>()) {
        Application::Reset();
        Time::SetFixedFrameTime(1.0f / 60.0f);
    }
    ~EngineTest() override { engine.reset(); }

    // Runs n frames.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine->Tick();
    }

    std::unique_ptr<Engine> engine;
};

}  // namespace tether::test
