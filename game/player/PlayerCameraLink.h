#pragma once
// Binds the scene's virtual camera to the live player's camera rig: follows its pivot, looks
// at its look-at target, keeps the rig's least horizontal field of view and, like the rig,
// moves on real time. A level's player may appear after the camera, and the next level's
// replaces it, so the link follows whoever is the player now.
#include "engine/core/Component.h"

namespace tether {

class Player;
class VirtualCamera;

class PlayerCameraLink final : public Component {
    TETHER_TYPE(PlayerCameraLink, Component)

public:
    void OnEnable() override;
    void OnDisable() override;
    // Before LateUpdate, where the virtual camera moves.
    void Update() override;

private:
    void Apply(Player* player);

    Ref<VirtualCamera> _camera;
    Ref<Player> _applied;
};

}  // namespace tether
