/*
 * Keeps the one registered player and the listeners to its death. The player is held as a
 * component reference and cast to the role at each lookup.
 */
#include "game/roles/ILevelPlayer.h"

#include <stdexcept>

#include "engine/core/Component.h"

namespace tether {

ILevelPlayer* ILevelPlayer::Instance() { return dynamic_cast<ILevelPlayer*>(_instance.Get()); }

void ILevelPlayer::SetInstance(Component* player) {
    if (player && !dynamic_cast<ILevelPlayer*>(player))
        throw std::invalid_argument("Player component does not implement ILevelPlayer");
    // Registering the same player again is allowed; a different one needs the live one cleared
    // first.
    if (player && _instance && _instance.Get() != player) throw std::logic_error("Two instances of player not allowed!");
    _instance = player;
}

CallbackList<>& ILevelPlayer::sDiedList() {
    static CallbackList<> list;
    return list;
}

TETHER_ENGINE_RESET_CLASS(ILevelPlayer) { ILevelPlayer::sDiedList().Clear(); }

}  // namespace tether
