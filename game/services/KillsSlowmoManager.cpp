/*
 * Counts character deaths while enabled and starts the shared slow-motion effect when the count
 * reaches a multiple of N. Both N and the effect are looked up at the death itself, so a bound
 * property takes effect without any notification. The stretched effect is cached with the value it
 * was made for, and SetConfig must invalidate that cache.
 */
#include "game/services/KillsSlowmoManager.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/reflect/Serializer.h"
#include "game/characters/DamagableCharacter.h"
#include "game/services/Slowmo.h"

namespace tether {

TETHER_REGISTER(KillsSlowmoManager) {
    type.Field("killSlowmoConfig", &KillsSlowmoManager::_killSlowmoConfig);
    type.Field("triggerSlowmoEachNKills", &KillsSlowmoManager::_triggerSlowmoEachNKills, FieldLimits::Between(1.0, std::numeric_limits<int>::max()));
    type.Field("eachNKillsProperty", &KillsSlowmoManager::_eachNKillsProperty);
    type.Field("lowestTimeScaleProperty", &KillsSlowmoManager::_lowestTimeScaleProperty);
}

void KillsSlowmoManager::SetConfig(const SlowmoConfig& config, int eachNKills) {
    _killSlowmoConfig = config;
    _triggerSlowmoEachNKills = std::max(1, eachNKills);
    // -1 lies outside the clamped range of 0 to 1, so the next bound lookup cannot match it and
    // rebuilds from the new config.
    _stretchedTo = -1.0f;
}

const SlowmoConfig& KillsSlowmoManager::ConfigInForce() {
    if (!_lowestTimeScaleProperty.TypedMember()) return _killSlowmoConfig;
    // A NaN or infinite value counts as 1, which flattens a slowing curve to normal speed. NaN
    // would also never equal the cached value.
    const float wanted = std::isfinite(_lowestTimeScaleProperty.Value()) ? std::clamp(_lowestTimeScaleProperty.Value(), 0.0f, 1.0f) : 1.0f;
    if (wanted == _stretchedTo) return _stretched;
    const std::vector<Keyframe>& keys = _killSlowmoConfig.timescaleOverDuration.Keys();
    float lowest = 1.0f;
    for (const Keyframe& k : keys) lowest = std::min(lowest, k.value);
    // Every point keeps its place between the lowest point and 1: the value at the lowest point
    // becomes `wanted`, a time scale of 1 stays 1.
    const float stretch = lowest < 1.0f ? (1.0f - wanted) / (1.0f - lowest) : 1.0f;
    _stretched = _killSlowmoConfig;
    std::vector<Keyframe> stretchedKeys = keys;
    // With a lowest key of 0.2 and a wanted 0.6, stretch is 0.4 / 0.8 = 0.5: 0.2 becomes 0.6, 0.5
    // becomes 0.75. Tangents are slopes of the value, so they scale by the same factor.
    for (Keyframe& k : stretchedKeys) {
        k.value = 1.0f - (1.0f - k.value) * stretch;
        k.inTangent *= stretch;
        k.outTangent *= stretch;
    }
    _stretched.timescaleOverDuration.SetKeys(std::move(stretchedKeys));
    _stretchedTo = wanted;
    return _stretched;
}

int KillsSlowmoManager::EachNKills() const {
    // The bound value is raised to at least 1 because OnDied uses the result as a divisor.
    return _eachNKillsProperty.TypedMember() ? std::max(1, _eachNKillsProperty.Value()) : _triggerSlowmoEachNKills;
}

void KillsSlowmoManager::OnEnable() { _died = DamagableCharacter::sDied().SubscribeScoped(this, &KillsSlowmoManager::OnDied); }

void KillsSlowmoManager::OnDisable() { _died.Reset(); }

void KillsSlowmoManager::OnDied(DamagableCharacter&, const DamageResult&) {
    ++_killCounter;
    if (_killCounter % EachNKills() == 0) Slowmo::Start(ConfigInForce());
}

}  // namespace tether
