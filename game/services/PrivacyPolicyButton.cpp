/*
 * Connects the button's click to OpenPolicy, which asks the current publisher service for the
 * link, checks it and passes it to the system. The link is fetched at every click, so none is kept
 * here.
 */
#include "game/services/PrivacyPolicyButton.h"

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/reflect/Serializer.h"
#include "engine/services/PublisherService.h"
#include "engine/services/PublisherSettings.h"
#include "engine/ui/Button.h"

namespace tether {

void PrivacyPolicyButton::Awake() {
    if (Button* button = GetGameObject().GetComponent<Button>())
        _click = button->OnClick().SubscribeScoped([this] { OpenPolicy(); });
    else
        Log::Error("PrivacyPolicyButton on '" + GetGameObject().GetName() + "' has no Button on its object; it never opens");
}

bool PrivacyPolicyButton::OpenPolicy() {
    const std::string link = PublisherService::Current().PrivacyPolicyLink();
    // The check comes before the link reaches the opener; an address that fails it ends here with
    // a warning and false.
    if (!PublisherSettings::IsHttpsAddress(link)) {
        Log::Warning("Privacy policy: refused to open '" + link + "', not an https address");
        return false;
    }
    return Application::OpenURL(link);
}

TETHER_REGISTER(PrivacyPolicyButton) {}

}  // namespace tether
