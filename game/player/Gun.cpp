#include "game/player/Gun.h"

#include <string>

#include "engine/assets/Instantiate.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/math/Rotation.h"
#include "engine/physics/Physics.h"
#include "engine/reflect/Serializer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/ui/Text.h"
#include "tweening/UpdateType.h"

namespace tether {

TETHER_REGISTER(Gun) {
    type.Field("ropes", &Gun::_ropes);
    type.Field("connectionPoint", &Gun::_connectionPoint);
    type.Field("clipIndicator", &Gun::_clipIndicator);
    type.Field("shootFXParent", &Gun::_shootFXParent);
    type.Field("renderer", &Gun::_renderer);
    type.Field("shapeIndex", &Gun::_shapeIndex);
    type.Field("blendShapeTweenData", &Gun::_blendShapeTweenData);
    type.Field("skin", &Gun::_skin);
}

TETHER_ENGINE_RESET_CLASS(Gun) { Gun::sShootedList.Clear(); }

namespace {

// A clone without a parent goes to the gun's own scene and is gone with it. Left where it was
// made, it lands in whichever scene is active while the level wakes (the boot scene, which
// stays), and each level load would leave one more behind.
ParticleSystem* CloneEffect(Template* effect, Transform* parent, Scene& home) {
    if (!effect) return nullptr;
    GameObject* clone = parent ? Instantiate(*effect, parent->GetPosition(), parent->GetRotation(), parent)
                               : Instantiate(*effect);
    if (!clone) return nullptr;
    if (!parent) Engine::Current().MoveGameObjectToScene(*clone, home);
    return clone->GetComponent<ParticleSystem>();
}

}  // namespace

void Gun::SetParts(const Parts& parts) {
    _ropes = parts.ropes;
    _connectionPoint = parts.connectionPoint;
    _clipIndicator = Optional<Ref<Text>>(Ref<Text>(parts.clipIndicator), parts.clipIndicator != nullptr);
    _shootFXParent = parts.shootFXParent;
    _renderer = parts.renderer;
    _shapeIndex = parts.shapeIndex;
    _skin = parts.skin;
}

void Gun::Awake() {
    if (!_skin) return;
    Scene& home = *GetGameObject().GetScene();
    _shootFX = CloneEffect(_skin->ShootFX(), _shootFXParent.Get(), home);
    _ropeConnectionFX = CloneEffect(_skin->RopeConnectionFX(), nullptr, home);
}

void Gun::OnDestroy() {
    _shootTweenHandle.StopIfAlive(false);
    SetHalfTied(nullptr);
}

void Gun::SetHalfTied(Rope* rope) {
    _currentRopeDestroyed.Reset();
    _currentRope = rope;
    if (rope) _currentRopeDestroyed = rope->ConnectionDestroyed().SubscribeScoped(this, &Gun::OnCurrentRopeDestroyed);
}

// A half-tied rope cut by anything else goes back to the pool and may be handed to another
// user: the gun must not complete it later.
void Gun::OnCurrentRopeDestroyed(Rope& rope) {
    if (&rope == _currentRope.Get()) SetHalfTied(nullptr);
}

Rope* Gun::MakeConnection(const RaycastHit& hit) {
    Rope* current = _currentRope.Get();
    const bool completes = current && current->GetCurrentConnection();
    // Taken before anything plays, so a shot the pool cannot serve leaves no trace.
    Rope* rope = completes ? current : _ropes.Get();
    if (!rope) {
        Log::Error("Gun: the rope pool gave no rope; the shot makes none", this);
        return nullptr;
    }
    if (_shootFX) _shootFX->Play();
    PlayShotAnimation();

    const ConnectionPoint p = ConnectionPoint::FromHit(hit);
    if (completes)
        CompleteRope(*rope, p);
    else
        StartRope(*rope, p);

    PlayConnectionFX(hit);
    _shooted.Invoke();
    sShootedList.Invoke();
    return rope;
}

void Gun::SetClipIndicator(Text* label) { _clipIndicator = Optional<Ref<Text>>(Ref<Text>(label), label != nullptr); }

void Gun::SetClipIndicatorValue(int value) {
    _clipIndicator.IfEnabled([value](const Ref<Text>& label) {
        if (label) label->SetText(std::to_string(value));
    });
}

void Gun::PlayShotAnimation() {
    _shootTweenHandle.ResetValuesIfAlive();
    _shootTweenHandle.StopIfAlive(false);
    // Without a model there is nothing to animate.
    if (!_renderer) return;
    Ref<SkinnedMeshRenderer> renderer = _renderer;
    const int shape = _shapeIndex;
    _shootTweenHandle = Tween::Create(_blendShapeTweenData);
    _shootTweenHandle.AddOnUpdate([renderer, shape](float progress) {
        if (renderer) renderer->SetBlendShapeWeight(shape, 100.0f * progress);
    });
    _shootTweenHandle.Push(UpdateType::Update);
}

void Gun::StartRope(Rope& rope, const ConnectionPoint& hit) {
    Transform& muzzle = _connectionPoint ? *_connectionPoint : GetTransform();
    // A gun without a skin of its own leaves the rope its default look.
    if (_skin) rope.SetCurrentSkin(_skin.Get());
    rope.GetTransform().SetPosition(muzzle.GetPosition());
    rope.SetAttractionEnabled(false);
    // Through the gun to the root: out of the pools' holder and into the gun's scene.
    rope.GetTransform().SetParent(&GetTransform());
    rope.GetTransform().SetParent(nullptr);
    rope.MakeConnection(ConnectionPoint::Static(&muzzle, muzzle.GetPosition(), muzzle.Forward()), hit, false);
    SetHalfTied(&rope);
}

void Gun::CompleteRope(Rope& rope, const ConnectionPoint& hit) {
    const ConnectionPoint firstHit = rope.GetCurrentConnection()->pointB().originalPoint;
    SetHalfTied(nullptr);
    rope.DestroyConnection();
    rope.MakeConnection(hit, firstHit, true);
    rope.SetAttractionEnabled(true);
}

void Gun::PlayConnectionFX(const RaycastHit& hit) {
    if (!_ropeConnectionFX) return;
    Transform& fx = _ropeConnectionFX->GetTransform();
    fx.SetPositionAndRotation(hit.point, LookRotation(hit.normal));
    _ropeConnectionFX->Play();
}

}  // namespace tether
