#pragma once
// The aiming marker of a tutorial stage: follows one body part of the first enemy of the
// active section across the screen, and stands still once that part has broken off.
//
// The part's centre goes through the world camera to a screen pixel. The UI camera's ray
// through that pixel meets a screen canvas at the pixel itself (screen canvases here place
// pixels without a camera), so the marker's pivot is put on that pixel, whatever its anchors.
#include "engine/animation/HumanBone.h"
#include "engine/core/Component.h"
#include "engine/render/Camera.h"
#include "mvvm/ComponentReference.h"

namespace tether {

class Character;
class Image;

class EnemyAimTutorialStage final : public Component {
    TETHER_TYPE(EnemyAimTutorialStage, Component)

public:
    // Takes the first enemy of the active section as the target (none without one).
    void OnEnable() override;
    void Update() override;

    Character* TargetCharacter() const { return _targetCharacter.Get(); }

    // Authoring in code.
    void SetParts(Camera* uiCamera, Camera* worldCamera, HumanBone targetBone, Image* aimImage);

private:
    ComponentReference<Camera> _uiCameraRef;
    ComponentReference<Camera> _worldCameraRef;  // unset: the main camera
    HumanBone _targetBone = HumanBone::Head;
    Ref<Image> _aimImage;

    Ref<Character> _targetCharacter;
};

}  // namespace tether
