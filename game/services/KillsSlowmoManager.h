#pragma once
// Slow motion on every Nth enemy death while enabled. The count of deaths runs on across
// disabling and is never reset. N is authored, or, when `eachNKillsProperty` is bound, read
// from that data-model property at every death (an A/B value); below 1 it counts as 1.
#include "engine/core/CallbackList.h"
#include "engine/core/Component.h"
#include "mvvm/Property.h"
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
    void BindEachNKills(DataModelMember* property) { _eachNKillsProperty.SetReference(property); }

    // The N in force now.
    int EachNKills() const;

private:
    void OnDied(DamagableCharacter& character, const DamageResult& result);

    SlowmoConfig _killSlowmoConfig = SlowmoConfig::Default();
    int _triggerSlowmoEachNKills = 1;  // at least 1
    Property<int> _eachNKillsProperty;  // optional; overrides the authored N

    int _killCounter = 0;
    ScopedSubscription _died;
};

}  // namespace tether
