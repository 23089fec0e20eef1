/*
 * Ties a button's click to a haptic preset, which is read anew at each click; on an object without
 * a button nothing is linked.
 */
#include "game/services/ButtonVibration.h"

#include "engine/core/GameObject.h"
#include "engine/reflect/Serializer.h"
#include "engine/ui/Button.h"
#include "game/roles/Extenstions.h"

namespace tether {

void ButtonVibration::Awake() {
    if (Button* button = GetGameObject().GetComponent<Button>())
        _click = button->OnClick().SubscribeScoped([this] { Extenstions::Play(_presetType); });
}

TETHER_REGISTER(ButtonVibration) { type.Field("presetType", &ButtonVibration::_presetType); }

}  // namespace tether
