#pragma once
// What a shipped robot goes through in play, as repeatable trials: with a finished rope on it,
// it turns on the spot, walks, is pushed over or falls off a ledge (none of which may cost it a
// limb), or a rope drags it toward a far post or a saw (what a limb should come off to). The
// break-limit tests run them with the shipped limits; bench/game/characters/RobotJointForces.cpp
// runs them with joints that never break and prints the peaks, so the limits can be measured
// again.
//
// Needs a running engine (60 fps fixed frames, 0.02 s physics steps) with the shipped content as
// the main asset database and the runtime tween engines made.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>


#include "engine/animation/Animator.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/assets/Instantiate.h"
#include "engine/assets/Template.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/math/Rotation.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/ConfigurableJoint.h"
#include "engine/physics/Rigidbody.h"
#include "game/characters/ActiveRagdoll.h"
#include "game/characters/BoneComponent.h"
#include "game/characters/Character.h"
#include "game/characters/CharacterKinematicRagdoll.h"
#include "game/characters/DamagableCharacter.h"
#include "game/characters/RigController.h"
#include "game/level/DamageDealer.h"
#include "game/level/Saw.h"
#include "game/player/Connection.h"
#include "game/player/ConnectionPoint.h"
#include "game/player/Rope.h"
#include "pooling/PoolObject.h"
#include "pooling/PoolObjectReference.h"

namespace tether::trials {

// What the robot does once the rope is tied.
enum class Action {
    Turn,  // turns 180 degrees on the spot on its balance drive, and back
    Walk,  // walks ahead on its physics walk clip
    Push,  // toppled along +x
    KinematicWalk,  // walks kinematically (physics off); the rope, tied mid-walk, makes it a ragdoll
    Pull,  // stands; the rope's far end is a post
    Saw,   // stands; the rope's far end is a saw's hub, whose blade hurts
};

// The actions whose rope pulls: its far end is what the robot is dragged toward.
inline bool Pulls(Action action) { return action == Action::Pull || action == Action::Saw; }

inline constexpr float kPushHeight = 1.7f;

struct Trial {
    std::string name;
    Action action = Action::Turn;
    HumanBone ropeOn = HumanBone::Chest;
    // Where the rope's far end is, from the robot's feet; by default a post a few metres off.
    Vector3 anchor{0.0f, 1.0f, 2.5f};
    // Height of the platform the robot starts on, with its edge 0.3 m ahead (+z) and to the
    // side (+x) of the robot's feet; 0 for the floor.
    float ledge = 0.0f;
    // The push of Push: m/s at head height (kPushHeight above the feet at scale 1), less lower down.
    float push = 0.0f;
    // Played for this long after the rope is tied.
    float seconds = 5.0f;
    // Starts as the kinematic walker, standing still: the rope makes it the ragdoll.
    bool walker = false;
    std::string robot = "templates/Robot.json";
};

// The same trials on another robot kind, named after it.
inline std::vector<Trial> OnRobot(std::vector<Trial> trials, const std::string& kind) {
    for (Trial& trial : trials) {
        trial.name += kind;
        trial.robot = "templates/" + kind + ".json";
    }
    return trials;
}
// The trials, then the same on the heavy robot.
inline std::vector<Trial> AlsoOnTheHeavyRobot(std::vector<Trial> trials) {
    for (Trial& heavy : OnRobot(trials, "RobotHeavy")) trials.push_back(std::move(heavy));
    return trials;
}

// Motions a robot makes on its own in play: every limb stays on.
inline std::vector<Trial> SelfMotionTrials() {
    return {
        {"TurnsOnTheSpot", Action::Turn, HumanBone::Chest},
        {"TurnsWithTheRopeOnItsArm", Action::Turn, HumanBone::LeftLowerArm},
        {"TurnsWithTheRopeOnItsHead", Action::Turn, HumanBone::Head},
        {"Walks", Action::Walk, HumanBone::Chest, {0.5f, 1.0f, 3.0f}},
        {"WalksWithTheRopeOnItsLeg", Action::Walk, HumanBone::RightLowerLeg, {0.5f, 1.0f, 3.0f}},
        {"WalksOffAOneMetreLedge", Action::Walk, HumanBone::Chest, {0.0f, 1.0f, -2.0f}, 1.0f},
        {"WalksOffATwoMetreLedge", Action::Walk, HumanBone::LeftLowerArm, {0.0f, 2.0f, -2.0f}, 2.0f},
        {"IsRopedMidWalk", Action::KinematicWalk, HumanBone::LeftLowerArm, {0.5f, 1.0f, 4.5f}},
        {"IsPushedOver", Action::Push, HumanBone::Chest, {-2.5f, 1.0f, 0.0f}, 0.0f, 12.0f},
        {"IsPushedOffALedge", Action::Push, HumanBone::Head, {-2.5f, 1.5f, 0.0f}, 1.5f, 8.0f},
    };
}

// A rope that drags the robot toward something far: what it puts on the roped limb.
inline std::vector<Trial> PullTrials() {
    return {
        {"PulledByTheArmToAPost8mAway", Action::Pull, HumanBone::LeftLowerArm, {8.0f, 1.0f, 0.0f}},
        {"PulledByTheArmToAPost15mAway", Action::Pull, HumanBone::RightLowerArm, {-15.0f, 1.0f, 0.0f}},
        {"PulledByTheLegToAPost10mAway", Action::Pull, HumanBone::LeftLowerLeg, {10.0f, 0.5f, 0.0f}},
        {"PulledByTheHeadToAPost8mAway", Action::Pull, HumanBone::Head, {0.0f, 1.5f, 8.0f}},
        {"PulledByTheChestIntoASaw", Action::Saw, HumanBone::Chest, {6.0f, 1.0f, 0.0f}, 0.0f, 0.0f, 4.0f, true},
    };
}

// The highest reaction each joint of a physics rig carried, in newtons and newton-metres.
// Sampled once per frame: at 60 frames a second a frame holds at most one physics step.
class JointPeaks {
public:
    struct Peak {
        float force = 0.0f;
        float torque = 0.0f;
        float forceAt = 0.0f;  // seconds into the trial
        // The highest force held for kHeld samples in a row: a pull, where the peak may be a
        // knock that lasts one physics step.
        float held = 0.0f;
    };
    static constexpr int kHeld = 5;

    void Sample(const RigController& rig, float time) {
        for (HumanBone type : rig.BoneTypes()) {
            const Bone* bone = nullptr;
            if (!rig.TryGetBone(type, bone) || !bone->joint()) continue;
            const Joint& joint = *bone->joint();
            Peak& peak = _peaks[static_cast<std::size_t>(type)];
            _seen[static_cast<std::size_t>(type)] = true;
            const float force = glm::length(joint.GetCurrentForce());
            if (force > peak.force) {
                peak.force = force;
                peak.forceAt = time;
            }
            peak.torque = std::max(peak.torque, glm::length(joint.GetCurrentTorque()));
            auto& recent = _recent[static_cast<std::size_t>(type)];
            recent[_samples % kHeld] = force;
            if (_samples + 1 >= kHeld) peak.held = std::max(peak.held, *std::min_element(recent.begin(), recent.end()));
        }
        ++_samples;
    }
    bool Seen(HumanBone bone) const { return _seen[static_cast<std::size_t>(bone)]; }
    const Peak& Of(HumanBone bone) const { return _peaks[static_cast<std::size_t>(bone)]; }

private:
    static constexpr std::size_t kBones = kHumanBoneCount;
    std::array<Peak, kBones> _peaks{};
    std::array<bool, kBones> _seen{};
    std::array<std::array<float, kHeld>, kBones> _recent{};
    int _samples = 0;
};

struct TrialResult {
    Character* robot = nullptr;
    JointPeaks peaks;
    std::vector<HumanBone> broken;  // in the order they came off
    float healthLost = 0.0f;
    float hipsSpin = 0.0f;  // the highest turn rate of the hips about the vertical, rad/s
    float lowestHead = 0.0f;  // the lowest height of the head, m
    float travelled = 0.0f;   // how far the hips ended from where they were when the rope was tied, m
    float endFromAnchor = 0.0f;  // how far the hips ended from the rope's far end, m
};

// The shipped robot and rope pool on a static square floor whose top is at height 0.
class RobotStage {
public:
    explicit RobotStage(const std::string& robot = "templates/Robot.json", float floorSize = 80.0f) {
        _robot = AssetDatabase::Main().Load<Template>(robot);
        if (auto* pool = AssetDatabase::Main().Load<PoolObject>("player/RopePool.json")) {
            pool->Init();
            _ropes = PoolObjectReference<Rope>(pool);
        }
        Box({0.0f, -0.5f, 0.0f}, {floorSize, 1.0f, floorSize});
    }
    // Both the template and the rope pool loaded.
    bool Ready() const { return _robot && !_ropes.IsInvalid(); }

    // A robot standing at `feet`, facing +z, its modules initialised (one frame run). The shipped
    // robot starts as a kinematic walker, still until its actors activate; unless `walking`, it
    // is made the physics ragdoll it turns into at its first hit or rope.
    Character* Spawn(const Vector3& feet, bool walking = false) {
        GameObject* object = Instantiate(*_robot, feet, kQuaternionIdentity);
        if (!object) return nullptr;
        Frames(1);
        Character* robot = object->GetComponent<Character>();
        if (robot && !walking)
            if (auto* walker = robot->Modules().Get<CharacterKinematicRagdoll>()) walker->SetKinematicEnabled(false);
        return robot;
    }

    // Runs the trial: the robot is placed (on its ledge), handed to `prepare` (its break limits),
    // settles for a second, gets the finished rope, then plays the trial's action, its joints
    // sampled every frame. A rope that does not come out of the pool leaves the result empty.
    TrialResult Run(const Trial& trial, const std::function<void(Character&)>& prepare) {
        TrialResult result;
        if (trial.ledge > 0.0f) Box({0.3f - 2.5f, trial.ledge * 0.5f, 0.3f - 2.5f}, {5.0f, trial.ledge, 5.0f});
        Character* spawned = Spawn({0.0f, trial.ledge, 0.0f}, trial.walker || trial.action == Action::KinematicWalk);
        if (!spawned) return result;
        Character& robot = *spawned;
        result.robot = &robot;
        prepare(robot);
        Frames(60);
        if (trial.action == Action::KinematicWalk) {
            // Two seconds into the walk its section's actors are active: the rope catches it.
            if (auto* walker = robot.Modules().Get<CharacterKinematicRagdoll>()) walker->OnActorActivated();
            Frames(120);
        }

        RigController& rig = *robot.Ragdoll()->PhysicsRig();
        DamagableCharacter& health = *robot.Modules().Get<DamagableCharacter>();
        const float startHealth = health.CurrentHealth();
        const ScopedSubscription broke = rig.BoneBreaked().SubscribeScoped(
            [&](BoneComponent& bone, float) { result.broken.push_back(bone.Bone().boneType()); });
        if (!Tie(robot, trial)) {
            result.robot = nullptr;
            return result;
        }
        Begin(robot, trial);
        BoneComponent* headBone = nullptr;
        const Transform* head = rig.TryGetBoneComponent(HumanBone::Head, headBone) ? &headBone->GetTransform() : nullptr;
        result.lowestHead = head ? head->GetPosition().y : 0.0f;
        const Vector3 hipsAtTie = rig.Hips().transform()->GetPosition();
        const Vector3 anchorAt = robot.GetTransform().GetPosition() + trial.anchor;
        const int frames = static_cast<int>(trial.seconds * 60.0f);
        for (int frame = 0; frame < frames; ++frame) {
            if (trial.action == Action::Turn && frame == frames / 2)
                robot.Ragdoll()->SetTargetRotation(kQuaternionIdentity);  // and back
            Frames(1);
            result.peaks.Sample(rig, float(frame + 1) / 60.0f);
            if (const Rigidbody* hips = rig.Hips().rigidbody())
                result.hipsSpin = std::max(result.hipsSpin, std::abs(hips->GetAngularVelocity().y));
            if (head) result.lowestHead = std::min(result.lowestHead, head->GetPosition().y);
        }
        result.healthLost = startHealth - health.CurrentHealth();
        result.travelled = glm::distance(rig.Hips().transform()->GetPosition(), hipsAtTie);
        result.endFromAnchor = glm::distance(rig.Hips().transform()->GetPosition(), anchorAt);
        return result;
    }

private:
    static void Frames(int n) {
        for (int i = 0; i < n; ++i) Engine::Current().Tick();
    }
    static void Box(const Vector3& centre, const Vector3& size) {
        GameObject& box = GameObject::Create("Box");
        box.GetTransform().SetPosition(centre);
        box.AddComponent<BoxCollider>().SetSize(size);
    }

    // A saw standing at `at`: a hub the rope winds on and a blade across it that hurts.
    static Transform& MakeSaw(const Vector3& at) {
        GameObject& saw = GameObject::Create("Saw");
        saw.GetTransform().SetPosition(at);
        GameObject& hub = GameObject::Create("Hub");
        hub.GetTransform().SetParent(&saw.GetTransform(), false);
        Saw& component = saw.AddComponent<Saw>();
        component.SetRotationalModelsParent(&hub.GetTransform());
        GameObject& blade = GameObject::Create("Blade");
        blade.GetTransform().SetParent(&saw.GetTransform(), false);
        blade.AddComponent<BoxCollider>().SetSize({0.1f, 1.2f, 1.2f});
        blade.AddComponent<DamageDealer>();
        return saw.GetTransform();
    }

    bool Tie(Character& robot, const Trial& trial) {
        BoneComponent* bone = nullptr;
        Rope* rope = _ropes.Get();
        if (!rope || !robot.Ragdoll()->PhysicsRig()->TryGetBoneComponent(trial.ropeOn, bone)) return false;
        Rigidbody& body = *bone->Bone().rigidbody();
        const ConnectionPoint onBone = ConnectionPoint::Dynamic(body, body.GetPosition(), kVector3Up);
        const Vector3 far = robot.GetTransform().GetPosition() + trial.anchor;
        Transform* anchor = nullptr;
        if (trial.action == Action::Saw) {
            anchor = &MakeSaw(far);
        } else {
            anchor = &GameObject::Create("Post").GetTransform();
            anchor->SetPosition(far);
        }
        // Finished as the gun finishes a rope: both ends chosen, so the robot's limits are the
        // roped ones. Only a pull trial's rope attracts; on the others it holds without pulling,
        // so what the joints carry is the robot's own doing.
        rope->MakeConnection(onBone, ConnectionPoint::Static(anchor, far, kVector3Up), true);
        rope->SetAttractionEnabled(Pulls(trial.action));
        return true;
    }

    static void Begin(Character& robot, const Trial& trial) {
        ActiveRagdoll& ragdoll = *robot.Ragdoll();
        switch (trial.action) {
            case Action::Turn: ragdoll.SetTargetRotation(AngleAxis(180.0f, kVector3Up)); break;
            case Action::Walk: ragdoll.AnimationRig()->GetAnimator()->SetBool("IsMoving", true); break;
            case Action::Push: {
                // A topple: every bone is set moving in proportion to its height above the feet,
                // as if the body turned about them; no part is yanked by its neighbour.
                RigController& rig = *ragdoll.PhysicsRig();
                const float feet = robot.GetTransform().GetPosition().y;
                const float head = kPushHeight * robot.GetTransform().GetLossyScale().x;
                for (BoneComponent* bone : rig.ActiveBoneComponents()) {
                    Rigidbody& body = *bone->Bone().rigidbody();
                    const float lift = std::max(0.0f, body.GetPosition().y - feet) / head;
                    body.AddForce({trial.push * lift, 0.0f, 0.0f}, ForceMode::VelocityChange);
                }
                break;
            }
            case Action::KinematicWalk:
            case Action::Pull:
            case Action::Saw: break;
        }
    }

    const Template* _robot = nullptr;
    PoolObjectReference<Rope> _ropes;
};

}  // namespace tether::trials
