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
#include "tests/support/EngineTest.h"
#include "tests/support/LogCapture.h"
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

    // How many warnings or worse read exactly `text`.
    int CountErrors(const std::string& text) const {
        const auto& lines = errors.Lines();
        return static_cast<int>(
            std::count_if(lines.begin(), lines.end(), [&](const LogCapture::Line& l) { return l.message == text; }));
    }

    LogCapture errors{LogLevel::Warning};

private:
    TweeningProjectSettings _settings;
    std::unique_ptr<AssetDatabase> _content;
};

}  // namespace tether::test
