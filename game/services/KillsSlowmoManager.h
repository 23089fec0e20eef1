#pragma once
// Slow motion on every Nth enemy death while enabled. The count of deaths runs on across
// disabling and is never reset.
#include "engine/core/CallbackList.h"
#include "engine/core/Component.h"
#include "game/services/SlowmoConfig.h"

namespace tether {

class DamagableCharacter;
struct DamageResult;

class KillsSlowmoManager final : public Component {
    TETHER_TYPE(KillsSlowmoManager, Component)

public:
    void OnEnable() override;
    void OnDisable() override;

    // Deaths heard while enabled.
    int KillCounter() const { return _killCounter; }

    // Authoring in code.
    void SetConfig(const SlowmoConfig& config, int eachNKills);

private:
    void OnDied(DamagableCharacter& character, const DamageResult& result);

    SlowmoConfig _killSlowmoConfig = SlowmoConfig::Default();
    int _triggerSlowmoEachNKills = 1;  // at least 1

    int _killCounter = 0;
    ScopedSubscription _died;
};

}  // namespace tether
