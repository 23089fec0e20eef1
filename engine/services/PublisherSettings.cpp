/*
 * Checks the authored privacy-policy address as the asset loads, then publishes the asset as the
 * current settings.
 */
#include "engine/services/PublisherSettings.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/reflect/Serializer.h"

namespace tether {

bool PublisherSettings::IsHttpsAddress(std::string_view url) {
    constexpr std::string_view scheme = "https://";
    if (!url.starts_with(scheme)) return false;
    const std::string_view rest = url.substr(scheme.size());
    if (rest.empty() || rest.front() == '/') return false;
    // As unsigned char, UTF-8 bytes from 0x80 up pass; as negative chars they would count as below
    // a space.
    return std::none_of(rest.begin(), rest.end(), [](unsigned char c) { return c <= ' ' || c == 0x7f; });
}

void PublisherSettings::OnLoaded() {
    if (!_privacyPolicyUrl.empty() && !IsHttpsAddress(_privacyPolicyUrl)) {
        Log::Error("Publisher settings " + GetPath() + ": privacyPolicyUrl '" + _privacyPolicyUrl +
                   "' is not an https address; refused, the privacy-policy link stays empty");
        _privacyPolicyUrl.clear();
    }
    // Reached after a refusal too: the link then goes empty and does not fall back to earlier
    // settings.
    _current = this;
}

TETHER_REGISTER(PublisherSettings) { type.Field("privacyPolicyUrl", &PublisherSettings::_privacyPolicyUrl); }

}  // namespace tether
