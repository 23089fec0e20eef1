#include "game/player/PlayerCameraLink.h"

#include "engine/core/GameObject.h"
#include "engine/render/VirtualCamera.h"
#include "game/player/Player.h"
#include "game/player/PlayerCamera.h"

namespace tether {

TETHER_REGISTER(PlayerCameraLink) {}

void PlayerCameraLink::OnEnable() { Apply(Player::Instance()); }

void PlayerCameraLink::OnDisable() { _applied = nullptr; }

void PlayerCameraLink::Update() {
    // The player registry has no change notification: a pointer comparison a frame is enough.
    if (Player* player = Player::Instance(); player != _applied.Get()) Apply(player);
}

void PlayerCameraLink::Apply(Player* player) {
    _applied = player;
    if (!player) return;
    const PlayerCamera* rig = player->GetGameObject().GetComponent<PlayerCamera>();
    if (!rig) return;
    if (!_camera) _camera = GetGameObject().GetComponent<VirtualCamera>();
    VirtualCamera* camera = _camera.Get();
    if (!camera) return;
    camera->SetFollow(rig->Follow());
    camera->SetLookAt(rig->LookAt());
    camera->SetMinHorizontalFieldOfView(rig->MinHorizontalFieldOfView());
    // The rig turns on real time (the player aims while the start tutorial stops game time);
    // the view must follow it then.
    camera->SetIgnoresTimeScale(true);
}

}  // namespace tether
