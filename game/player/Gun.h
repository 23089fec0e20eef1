#pragma once
// The rope gun: two shots make one rope. The first fastens a fresh rope between the muzzle and
// the hit (half-tied); the second moves the muzzle end to the new hit, so the rope joins the two
// hits and starts pulling them together.
#include "core/Optional.h"
#include "engine/core/CallbackList.h"
#include "engine/core/Component.h"
#include "engine/core/EngineLifetime.h"
#include "game/roles/IRopeAgent.h"
#include "game/player/Rope.h"
#include "pooling/PoolObjectReference.h"
#include "tweening/BaseTweenData.h"
#include "tweening/TweenHandle.h"

namespace tether {

class ParticleSystem;
class SkinnedMeshRenderer;
class Text;
struct RaycastHit;

class Gun : public Component, public IRopeAgent {
    TETHER_TYPE(Gun, Component)

public:
    // Starts a rope at the muzzle or completes the half-tied one; returns that rope. Plays the
    // muzzle and hit effects and the recoil, then raises Shooted and sShooted. When the pool
    // gives no rope to start one, logs an error and answers null: nothing plays or is raised.
    Rope* MakeConnection(const RaycastHit& hit);
    // Shows `value` on the clip label, when one is authored.
    void SetClipIndicatorValue(int value);
    // Points the clip indicator at `label` (one in the UI scene, found once the level is there).
    void SetClipIndicator(Text* label);

    // The rope whose first end is still at the muzzle, or null (the gun is ready).
    Rope* GetCurrentRope() const { return _currentRope.Get(); }
    void SetCurrentRope(Rope* rope) { SetHalfTied(rope); }

    // After every shot of this gun, and of any gun.
    CallbackSink<>& Shooted() { return _shooted; }
    static CallbackSink<>& sShooted() { return sShootedList; }

    // The muzzle end is a thin, hidden end that sits exactly at the muzzle.
    ConnectionConfig GetConnectionConfig() const override { return ConnectionConfig(false, 0.1f, 0.0f); }
    IRopeAgent* GetRopetAgent() override { return this; }
    void RegisterRope(IRope&, const Connection&, const ConnectedPoint&) override {}
    void UnregisterRope(IRope&, const Connection&, const ConnectedPoint&) override {}

    void Awake() override;
    void OnDestroy() override;

    // Authoring in code.
    struct Parts {
        PoolObjectReference<Rope> ropes;
        Transform* connectionPoint = nullptr;
        Text* clipIndicator = nullptr;
        Transform* shootFXParent = nullptr;
        SkinnedMeshRenderer* renderer = nullptr;
        int shapeIndex = 0;
        RopeSkin* skin = nullptr;
    };
    void SetParts(const Parts& parts);

private:
    void PlayShotAnimation();
    void StartRope(Rope& rope, const ConnectionPoint& hit);
    void CompleteRope(Rope& rope, const ConnectionPoint& hit);
    void PlayConnectionFX(const RaycastHit& hit);
    void SetHalfTied(Rope* rope);
    void OnCurrentRopeDestroyed(Rope& rope);

    // Authored.
    PoolObjectReference<Rope> _ropes;
    Ref<Transform> _connectionPoint;
    Optional<Ref<Text>> _clipIndicator;
    Ref<Transform> _shootFXParent;
    Ref<SkinnedMeshRenderer> _renderer;
    int _shapeIndex = 0;
    BaseTweenData _blendShapeTweenData = BaseTweenData::Default();
    Ref<RopeSkin> _skin;

    // Run time.
    Ref<ParticleSystem> _shootFX;
    Ref<ParticleSystem> _ropeConnectionFX;
    TweenHandle _shootTweenHandle;
    Ref<Rope> _currentRope;
    ScopedSubscription _currentRopeDestroyed;
    CallbackList<> _shooted;

    friend struct ClassWideReset<Gun>;
    static inline CallbackList<> sShootedList;
};

}  // namespace tether
