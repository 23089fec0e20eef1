#pragma once
// On a UI button: a click opens the publisher's privacy-policy page with the system's link
// opener. Only an https address is opened; anything else is refused with a log line.
#include "engine/core/Component.h"
#include "engine/core/ScopedSubscription.h"

namespace tether {

class PrivacyPolicyButton final : public Component {
    TETHER_TYPE(PrivacyPolicyButton, Component)

public:
    void Awake() override;
    // What a click does; answers whether the page was handed to the opener.
    bool OpenPolicy();

private:
    ScopedSubscription _click;
};

}  // namespace tether
