#include "game/services/EnemyAimTutorialStage.h"

#include "engine/core/GameObject.h"
#include "engine/reflect/Serializer.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/characters/ActiveRagdoll.h"
#include "game/characters/Character.h"
#include "game/characters/Enemy.h"
#include "game/characters/RigController.h"
#include "game/level/LevelSection.h"

namespace tether {

TETHER_REGISTER(EnemyAimTutorialStage) {
    type.Field("uiCameraRef", &EnemyAimTutorialStage::_uiCameraRef)
        .Field("worldCameraRef", &EnemyAimTutorialStage::_worldCameraRef)
        .Field("targetBone", &EnemyAimTutorialStage::_targetBone)
        .Field("aimImage", &EnemyAimTutorialStage::_aimImage);
}

void EnemyAimTutorialStage::SetParts(Camera* uiCamera, Camera* worldCamera, HumanBone targetBone, Image* aimImage) {
    _uiCameraRef.SetDirectReference(uiCamera);
    _worldCameraRef.SetDirectReference(worldCamera);
    _targetBone = targetBone;
    _aimImage = aimImage;
}

void EnemyAimTutorialStage::OnEnable() {
    const LevelSection* section = LevelSection::ActiveSection();
    if (!section) return;
    const Enemy* first = section->Enemies().empty() ? nullptr : section->Enemies().front().Get();
    _targetCharacter = first ? first->Owner() : nullptr;
}

void EnemyAimTutorialStage::Update() {
    const Character* target = _targetCharacter.Get();
    const ActiveRagdoll* ragdoll = target ? target->Ragdoll() : nullptr;
    const RigController* rig = ragdoll ? ragdoll->PhysicsRig() : nullptr;
    const Bone* bone = nullptr;
    if (!rig || !rig->TryGetBone(_targetBone, bone)) return;  // a broken-off bone has left the rig
    // The world camera lives in the environment scene, out of the UI scene's reach: without a
    // reference, the camera the level is seen through.
    const Camera* world = _worldCameraRef.Reference() ? _worldCameraRef.Reference() : Camera::Main();
    Image* aim = _aimImage.Get();
    if (!world || !aim) return;
    const Vector3 screen = world->WorldToScreenPoint(bone->GetBounds().Center());
    if (screen.z <= 0.0f) return;  // behind the camera the projection mirrors
    auto* marker = aim->GetGameObject().GetComponent<RectTransform>();
    const RectTransform* parent = marker ? marker->ParentRect() : nullptr;
    Vector2 local;
    if (!parent || !parent->ScreenPointToLocalPoint(Vector2(screen.x, screen.y), local)) return;
    // The marker's pivot goes to the point: its anchored position counts from its anchors'
    // reference point in the parent's rectangle.
    const Rect area = parent->GetRect();
    const Vector2 size(area.width, area.height);
    const Vector2 anchorMin = Vector2(area.x, area.y) + marker->AnchorMin() * size;
    const Vector2 anchorMax = Vector2(area.x, area.y) + marker->AnchorMax() * size;
    marker->SetAnchoredPosition(local - (anchorMin + (anchorMax - anchorMin) * marker->Pivot()));
}

}  // namespace tether
