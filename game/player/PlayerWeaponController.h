#pragma once
// The player's rope weapon: fires the gun where the finger is released, keeps at most
// _maxRopesAtTheTime ropes alive (the oldest goes first) and shows how many are left.
#include <cstdint>
#include <deque>

#include "engine/core/CallbackList.h"
#include "engine/math/Math.h"
#include "engine/physics/Physics.h"
#include "engine/services/Haptics.h"
#include "engine/ui/PointerEventData.h"
#include "game/characters/CharacterModule.h"

namespace tether {

class Camera;
class Gun;
class GunHand;
class Rope;

class PlayerWeaponController : public CharacterModule {
    TETHER_TYPE(PlayerWeaponController, CharacterModule)

public:
    // Whether releasing the finger fires; the player's section activation sets it.
    bool GetCanShoot() const { return _canShoot; }
    void SetCanShoot(bool canShoot) { _canShoot = canShoot; }
    GunHand* Hand() const { return _hand.Get(); }
    Gun* GetGun() const { return _gun.Get(); }

    // Fires through `screenPos` (pixels), or through the screen centre when so authored. A shot
    // that hits nothing does nothing.
    void TryShoot(const Vector2& screenPos);
    // Cuts the gun's half-tied rope, if there is one.
    void DestroyCurrentConnectionIfPresented();
    // Cuts every rope of this player.
    void DestoryActiveConnections();

    // Ropes of this player that hold a connection, oldest first. A rope destroyed instead of
    // released reads as empty until the next frame drops it.
    const std::deque<Ref<Rope>>& Ropes() const { return _currentRopes; }
    // Ropes that may still be fired before the oldest goes; destroyed ropes free their slot.
    int RopesLeft() const;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void OnDestroy() override;

    // Authoring in code.
    struct Settings {
        int maxRopesAtTheTime = 5;
        float maxRayLength = 20.0f;
        float spherecastRadius = 0.1f;
        std::uint32_t mask = Physics::kDefaultRaycastLayers;
        bool shootAtScreenCenter = true;
    };
    // Mounts the gun in the hand, as creation does with authored parts.
    void SetParts(Gun* gun, GunHand* hand);
    void SetSettings(const Settings& settings);

protected:
    void Init() override {}

private:
    void MountGun();
    void OnPointerUp(const PointerEventData& e);
    void RopeOnConnectionDestroyed(Rope& rope);
    bool Tracks(const Rope& rope) const;
    void Forget(Rope& rope);
    // Drops the entries of destroyed ropes; whether there were any.
    bool ForgetDestroyedRopes();
    void UpdateClipIndicator();

    // Authored.
    Ref<Gun> _gun;
    Ref<GunHand> _hand;
    int _maxRopesAtTheTime = 5;
    float _maxRayLength = 20.0f;
    float _spherecastRadius = 0.1f;
    std::uint32_t _mask = Physics::kDefaultRaycastLayers;
    bool _shootAtScreenCenter = true;
    HapticPreset _haptic = HapticPreset::LightImpact;

    // Run time.
    Vector3 _lastFramePosition{0.0f};
    float _lastFrameDelta = 0.0f;
    Ref<Camera> _camera;
    // The set and the queue of the description in one: at most 33 entries, so a search is cheap,
    // and weak references, so a destroyed rope never dangles.
    std::deque<Ref<Rope>> _currentRopes;
    bool _canShoot = true;
    ScopedSubscription _pointerUp;

};

}  // namespace tether
