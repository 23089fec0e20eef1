#pragma once
// A debug panel on an object of its own, filled by a provider the test writes.
#include <functional>

#include "debug/ContentProvider.h"
#include "debug/DebugPanel.h"
#include "engine/core/GameObject.h"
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
