#pragma once
// The authored settings of the publisher's service ("settings/Publisher.json"): the address of
// the publisher's privacy-policy page. Loading the asset makes it the settings in use.
//
//     {"type": "PublisherSettings", "name": "Publisher", "privacyPolicyUrl": "https://..."}
//
// Only an https address is taken: any other is refused with a log line naming the file, and
// the link stays empty.
#include <string>
#include <string_view>

#include "engine/assets/Asset.h"

namespace tether {

class PublisherSettings final : public Asset {
    TETHER_TYPE(PublisherSettings, Asset)

public:
    // The address, or "" when none (or a refused one) was authored.
    const std::string& PrivacyPolicyUrl() const { return _privacyPolicyUrl; }

    // The settings loaded last, or null.
    static const PublisherSettings* Current() { return _current.Get(); }
    // Whether `url` is an https address with a host and no control characters or spaces.
    static bool IsHttpsAddress(std::string_view url);

protected:
    void OnLoaded() override;

private:
    std::string _privacyPolicyUrl;
    static inline Ref<PublisherSettings> _current;
};

}  // namespace tether
