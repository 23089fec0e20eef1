#pragma once
// Slow motion on every Nth enemy death while enabled. The count of deaths runs on across
// disabling and is never reset. N is authored, or, when `eachNKillsProperty` is bound, read
// from that data-model property at every death (an A/B value); below 1 it counts as 1. When
// `lowestTimeScaleProperty` is bound (an A/B value too), the effect's curve is stretched between
// its end and its lowest point so that it bottoms out at that time scale, clamped to [0, 1]
// (a curve that never slows is left as it is).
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
    void BindLowestTimeScale(DataModelMember* property) { _lowestTimeScaleProperty.SetReference(property); }

    // The N in force now.
    int EachNKills() const;
    // The effect a kill plays now: the authored one, or its curve stretched to the bound lowest
    // time scale.
    const SlowmoConfig& ConfigInForce();

private:
    void OnDied(DamagableCharacter& character, const DamageResult& result);

    SlowmoConfig _killSlowmoConfig = SlowmoConfig::Default();
    int _triggerSlowmoEachNKills = 1;  // at least 1
    Property<int> _eachNKillsProperty;  // optional; overrides the authored N
    Property<float> _lowestTimeScaleProperty;  // optional; overrides the curve's lowest point

    // The stretched effect, remade only when the bound value changes, so a kill allocates nothing.
    SlowmoConfig _stretched;
    float _stretchedTo = -1.0f;

    int _killCounter = 0;
    ScopedSubscription _died;
};

}  // namespace tether
