/*
 * Presses a PrivacyPolicyButton in a headless application and reads from the log whether its link
 * would have been opened or was refused. The fixture puts the component beside a Button on one
 * object, and the installed fake publisher supplies the link.
 */
#include "game/services/PrivacyPolicyButton.h"

#include <gtest/gtest.h>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "tests/game/services/FakeServices.h"
#include "tests/support/EngineTest.h"
#include "tests/support/LogCapture.h"

namespace tether::test {
namespace {

class PrivacyPolicyButtonTest : public EngineTest {
protected:
    PrivacyPolicyButtonTest() {
        Application::SetHeadless(true);  // the opener only says what it would open
        GameObject& object = GameObject::Create("Privacy");
        button = &object.AddComponent<Button>();
        object.AddComponent<PrivacyPolicyButton>();
    }
    // Headless is a static switch of the application, so it has to be cleared for the tests that
    // follow.
    ~PrivacyPolicyButtonTest() override { Application::SetHeadless(false); }

    InstalledFakes fakes;
    Button* button = nullptr;
};

TEST_F(PrivacyPolicyButtonTest, AClickOpensThePublishersPolicyPage) {
    const LogCapture log;
    button->Press();
    EXPECT_EQ(log.Messages(), (std::vector<std::string>{"Would open https://publisher.example/privacy (headless)"}));
}

TEST_F(PrivacyPolicyButtonTest, AnythingButAnHttpsAddressIsRefused) {
    // The last link begins with https but holds a line break, so a check of the scheme alone would
    // let it through.
    for (const char* link : {"http://publisher.example/privacy", "", "file:///etc/passwd", "https://a.example/\nrm"}) {
        fakes.publisher->link = link;
        // A new capture for each link keeps the count of one refusal from adding up over the loop.
        const LogCapture log;
        button->Press();
        EXPECT_FALSE(log.Has("Would open")) << link;
        EXPECT_EQ(log.Count("refused to open"), 1) << log.All();
    }
}

}  // namespace
}  // namespace tether::test
