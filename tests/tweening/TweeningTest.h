#pragma once
// Fixture: a fresh engine with the four tween engines at their default capacities, and the
// log lines written during the test.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/AssetDatabase.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "tests/support/EngineTest.h"
#include "tweening/EngineBase.h"
#include "tweening/TweenEngines.h"
#include "tweening/TweeningProjectSettings.h"

namespace tether::test {

class TweeningTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        ConfigureSettings(_settings);
        _settings.Register();
        TweenEngines::InitRuntimeEngines();
        _logSubscription = Log::MessageReceived().Subscribe(
            [this](const std::string& message, const std::string&, LogLevel level) {
                if (level != LogLevel::Info) errors.push_back(message);
            });
    }
    void TearDown() override {
        Log::MessageReceived().Unsubscribe(_logSubscription);
        EngineTest::TearDown();
    }
    // The capacities the engines are made with; the defaults unless a test changes them.
    virtual void ConfigureSettings(TweeningProjectSettings&) {}

    static EngineBase& Engine(UpdateType type = UpdateType::Update) {
        return dynamic_cast<EngineBase&>(TweenEngines::GetEngine(type));
    }
    // One step of the Update engine with the same scaled and unscaled delta.
    static void Step(float delta) { Engine().UpdateTweens(delta, delta); }

    // Writes `json` as the content file `file` and loads it, as the game loads authored assets.
    template <typename T>
    T* LoadContent(const std::string& file, const std::string& json) {
        const std::filesystem::path root = std::filesystem::path(Application::PersistentDataPath()) / "tween-content";
        std::filesystem::create_directories((root / file).parent_path());
        std::ofstream(root / file) << json;
        _content = std::make_unique<AssetDatabase>(root);
        return _content->Load<T>(file);
    }

    int CountErrors(const std::string& text) const {
        return static_cast<int>(std::count(errors.begin(), errors.end(), text));
    }

    std::vector<std::string> errors;

private:
    TweeningProjectSettings _settings;
    std::unique_ptr<AssetDatabase> _content;
    SubscriptionId _logSubscription = 0;
};

}  // namespace tether::test
