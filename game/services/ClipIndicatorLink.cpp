/*
 * Walks from the player to the weapon controller to the gun, and changes nothing if one of them or
 * the label is absent. The label gets its first count here, at the moment of linking.
 */
#include "game/services/ClipIndicatorLink.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/reflect/Serializer.h"
#include "engine/ui/Text.h"
#include "game/player/Gun.h"
#include "game/player/Player.h"
#include "game/player/PlayerWeaponController.h"

namespace tether {

void ClipIndicatorLink::Link() {
    Text* label = GetGameObject().GetComponent<Text>();
    const Player* player = Player::Instance();
    PlayerWeaponController* weapon = player ? player->WeaponController() : nullptr;
    Gun* gun = weapon ? weapon->GetGun() : nullptr;
    if (!label || !gun) return;
    gun->SetClipIndicator(label);
    label->SetText(std::to_string(weapon->RopesLeft()));
}

TETHER_REGISTER(ClipIndicatorLink) {}

}  // namespace tether
