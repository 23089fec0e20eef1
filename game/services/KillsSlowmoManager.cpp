#include "game/services/KillsSlowmoManager.h"

#include <algorithm>
#include <limits>

#include "engine/reflect/Serializer.h"
#include "game/characters/DamagableCharacter.h"
#include "game/services/Slowmo.h"

namespace tether {

TETHER_REGISTER(KillsSlowmoManager) {
    type.Field("killSlowmoConfig", &KillsSlowmoManager::_killSlowmoConfig);
    type.Field("triggerSlowmoEachNKills", &KillsSlowmoManager::_triggerSlowmoEachNKills, FieldLimits::Between(1.0, std::numeric_limits<int>::max()));
    type.Field("eachNKillsProperty", &KillsSlowmoManager::_eachNKillsProperty);
}

void KillsSlowmoManager::SetConfig(const SlowmoConfig& config, int eachNKills) {
    _killSlowmoConfig = config;
    _triggerSlowmoEachNKills = std::max(1, eachNKills);
}

int KillsSlowmoManager::EachNKills() const {
    return _eachNKillsProperty.TypedMember() ? std::max(1, _eachNKillsProperty.Value()) : _triggerSlowmoEachNKills;
}

void KillsSlowmoManager::OnEnable() { _died = DamagableCharacter::sDied().SubscribeScoped(this, &KillsSlowmoManager::OnDied); }

void KillsSlowmoManager::OnDisable() { _died.Reset(); }

void KillsSlowmoManager::OnDied(DamagableCharacter&, const DamageResult&) {
    ++_killCounter;
    if (_killCounter % EachNKills() == 0) Slowmo::Start(_killSlowmoConfig);
}

}  // namespace tether
