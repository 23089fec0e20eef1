#pragma once
// The player's camera rig: turns the pivot the virtual camera follows toward the section's
// enemies, offsets the view while the finger drags, turns the gun arm toward the aim and, once
// the player is dead, looks at the killer.
#include "engine/core/CallbackList.h"
#include "engine/core/Transform.h"
#include "engine/math/Ray.h"
#include "engine/reflect/TypeInfo.h"
#include "engine/ui/PointerEventData.h"
#include "game/characters/CharacterModule.h"
#include "game/roles/ILevelActor.h"

namespace tether {

class Camera;
class Player;
class PlayerWeaponController;

class PlayerCamera final : public CharacterModule, public ILevelActor {
    TETHER_TYPE(PlayerCamera, CharacterModule)

public:
    // One offset axis: a transform turned about a fixed world axis within a range of degrees.
    struct Axis {
        TETHER_VALUE_TYPE(Axis)

        Ref<Transform> transform;
        Vector2 anglesRange{-25.0f, 25.0f};
        Vector3 rotationAxis{0.0f};
        float currentAngle = 0.0f;

        void AddAngle(float degrees);
    };

    bool AdaptiveCameraActive() const { return _adaptiveCameraActive && _useAdaptiveCamera; }
    bool OffsetCameraActive() const { return _offsetCameraActive && _useOffsetCamera; }
    Transform* LookAt() const { return _lookAt.Get(); }
    Transform* Follow() const { return _cameraTargetPivot.Get(); }
    // The least horizontal field of view the player's view keeps, degrees (0: none); the virtual
    // camera following this rig widens its vertical one on a narrow screen to keep it.
    float MinHorizontalFieldOfView() const { return _minHorizontalFieldOfView; }
    const Axis& XAxis() const { return _xAxis; }
    const Axis& YAxis() const { return _yAxis; }

    void OnSectionEnter(LevelSection&) override {}
    void OnSectionExit(LevelSection&) override {}
    void OnActorActivated() override;
    void OnActorDeactivated() override;

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    // Authoring in code.
    struct Parts {
        Transform* pivot = nullptr;
        Transform* lookAt = nullptr;
        Transform* xAxis = nullptr;
        Transform* yAxis = nullptr;
        Camera* camera = nullptr;
        bool useOffsetCamera = true;
        bool useAdaptiveCamera = true;
        float minHorizontalFieldOfView = 0.0f;
    };
    // Sets the parts; call before the owner initialises its modules.
    void SetParts(const Parts& parts);

protected:
    void Init() override;

private:
    void OnPointerDown(const PointerEventData& e);
    void OnPointerDrag(const PointerEventData& e);
    void OnPointerUp(const PointerEventData& e);
    Ray PointerRay(const Vector2& screen) const;
    void SetActive(bool active);
    void UpdatePivot(float dt);
    void UpdateAxis(Axis& axis, float dt) const;
    void UpdateAim(float dt);
    void UpdateLookAt();

    // Authored.
    Ref<Transform> _cameraTargetPivot;
    Ref<Transform> _lookAt;
    Ref<Camera> _cameraRef;
    float _handLerpSpeed = 2.0f;
    bool _useOffsetCamera = false;
    float _cameraOffsetSensitivity = 5.0f;  // degrees the view turns per sixty pixels dragged
    Axis _xAxis;
    Axis _yAxis;
    float _axisLerpSpeed = 10.0f;
    bool _useAdaptiveCamera = false;
    float _adaptiveCameraLerpSpeed = 2.0f;
    float _minHorizontalFieldOfView = 0.0f;

    // Run time.
    Vector3 _defaultCameraLookAtLocalPos{0.0f};
    Ref<Player> _player;
    Ref<PlayerWeaponController> _weaponController;
    Ref<Camera> _camera;
    bool _adaptiveCameraActive = false;
    bool _offsetCameraActive = false;
    Ray _cameraDragRay;
    Ray _targetLookRay;
    bool _aiming = false;
    ScopedSubscription _down, _drag, _up;  // the aim panel's pointer, while enabled
};

}  // namespace tether
