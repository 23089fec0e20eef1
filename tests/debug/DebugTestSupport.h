#pragma once
// A debug panel on an object of its own, filled by a provider the test writes, and a recorder
// of the engine log's errors.
#include <functional>
#include <string>
#include <vector>

#include "debug/ContentProvider.h"
#include "debug/DebugPanel.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "tests/support/EngineTest.h"

namespace tether {

class LambdaContentProvider : public ContentProvider {
    TETHER_TYPE(LambdaContentProvider, ContentProvider)

public:
    void PopulateContent(DebugPanel& panel) override {
        if (populate) populate(panel);
    }
    std::function<void(DebugPanel&)> populate;
};

namespace test {

class ErrorRecorder {
public:
    ErrorRecorder() {
        Log::SetEchoToStderr(false);
        _id = Log::MessageReceived().Subscribe([this](const std::string& m, const std::string&, LogLevel level) {
            if (level == LogLevel::Error) errors.push_back(m);
        });
    }
    ~ErrorRecorder() {
        Log::MessageReceived().Unsubscribe(_id);
        Log::SetEchoToStderr(true);
    }
    std::vector<std::string> errors;

private:
    SubscriptionId _id;
};

class DebugPanelTest : public EngineTest {
protected:
    // Builds the panel with the given content; hideAtStart off unless asked.
    DebugPanel& MakePanel(std::function<void(DebugPanel&)> populate, bool hideAtStart = false,
                          std::function<void(DebugPanel&)> configure = {}) {
        GameObject& go = GameObject::Create("DebugPanel");
        go.SetActive(false);
        go.AddComponent<LambdaContentProvider>().populate = std::move(populate);
        DebugPanel& panel = go.AddComponent<DebugPanel>();
        panel.baseSettings().hideAtStart = hideAtStart;
        if (configure) configure(panel);
        go.SetActive(true);
        return panel;
    }
};

}  // namespace test
}  // namespace tether
