#!/usr/bin/env python3
"""Writes the animation content: the robots' and the player's arm clips, their controllers and
rigs, under content/animation/. The clips are procedural (sines and eased poses sampled into
keys), so the output is the same on every run; run it again after changing it and commit both.

    python3 scripts/generate_animation_content.py

Conventions of the engine: +Y up, figures face +Z, Euler angles in degrees applied Z, then X,
then Y. A limb hanging down swings forward with a negative X angle.
"""
import json
import math
import pathlib
import uuid

ROOT = pathlib.Path(__file__).resolve().parent.parent
OUT = ROOT / "content" / "animation"
GUID_NAMESPACE = uuid.UUID("6f1c2d3e-8a4b-4c5d-9e6f-7a8b9c0d1e2f")


def guid(path):
    return str(uuid.uuid5(GUID_NAMESPACE, path))


def rel(path):
    return str(path.relative_to(ROOT / "content"))


def dumps(value, indent=0):
    """JSON with small arrays and objects (a key, a condition) kept on one line."""
    flat = json.dumps(value)
    if len(flat) + indent <= 100 or not isinstance(value, (list, dict)) or not value:
        return flat
    pad = " " * (indent + 2)
    if isinstance(value, list):
        items = [pad + dumps(v, indent + 2) for v in value]
        return "[\n" + ",\n".join(items) + "\n" + " " * indent + "]"
    items = [pad + json.dumps(k) + ": " + dumps(v, indent + 2) for k, v in value.items()]
    return "{\n" + ",\n".join(items) + "\n" + " " * indent + "}"


def write(path, document):
    path.parent.mkdir(parents=True, exist_ok=True)
    document = {"type": document.pop("type"), "guid": guid(rel(path)), **document}
    path.write_text(dumps(document) + "\n")


def r(value):
    return round(value, 4)


def smooth(t):
    """Ease in and out on [0, 1]."""
    t = min(1.0, max(0.0, t))
    return t * t * (3.0 - 2.0 * t)


def pose_curve(points):
    """A function of time through (time, value) points, eased between them."""
    def f(t):
        if t <= points[0][0]:
            return points[0][1]
        for (t0, v0), (t1, v1) in zip(points, points[1:]):
            if t <= t1:
                u = smooth((t - t0) / (t1 - t0)) if t1 > t0 else 1.0
                return [a + (b - a) * u for a, b in zip(v0, v1)]
        return points[-1][1]
    return f


def clip(length, loop, rotations, positions=None, events=(), rate=20):
    """rotations / positions: bone name -> function of time giving Euler degrees / a position."""
    count = max(1, round(length * rate))
    times = [length * k / count for k in range(count + 1)]
    tracks = []
    for bone in sorted(set(rotations) | set(positions or {})):
        track = {"bone": bone}
        if bone in rotations:
            track["rotations"] = [{"time": r(t), "value": [r(v) for v in rotations[bone](t)]} for t in times]
        if positions and bone in positions:
            track["positions"] = [{"time": r(t), "value": [r(v) for v in positions[bone](t)]} for t in times]
        tracks.append(track)
    return {
        "type": "AnimationClip",
        "length": length,
        "loop": loop,
        "tracks": tracks,
        "events": [{"time": t, "function": name} for t, name in events],
    }


def swing(amplitude, phase=0.0, offset=0.0, axis=0, period=1.0):
    """Euler angles swinging about one axis: offset + amplitude * sin(2 pi (t / period + phase))."""
    def f(t):
        angles = [0.0, 0.0, 0.0]
        angles[axis] = offset + amplitude * math.sin(2.0 * math.pi * (t / period + phase))
        return angles
    return f


def still(x=0.0, y=0.0, z=0.0):
    return lambda t: [x, y, z]


# ---- robots ---------------------------------------------------------------------------------

ROBOT_HIPS_HEIGHT = 1.0

# The bones of the robot figures and their place below the animator's object.
ROBOT_BONES = {
    "Hips": "Hips",
    "LeftUpperLeg": "Hips/LeftUpperLeg",
    "RightUpperLeg": "Hips/RightUpperLeg",
    "LeftLowerLeg": "Hips/LeftUpperLeg/LeftLowerLeg",
    "RightLowerLeg": "Hips/RightUpperLeg/RightLowerLeg",
    "LeftFoot": "Hips/LeftUpperLeg/LeftLowerLeg/LeftFoot",
    "RightFoot": "Hips/RightUpperLeg/RightLowerLeg/RightFoot",
    "LeftToes": "Hips/LeftUpperLeg/LeftLowerLeg/LeftFoot/LeftToes",
    "RightToes": "Hips/RightUpperLeg/RightLowerLeg/RightFoot/RightToes",
    "Spine": "Hips/Spine",
    "Chest": "Hips/Spine/Chest",
    "UpperChest": "Hips/Spine/Chest/UpperChest",
    "Neck": "Hips/Spine/Chest/UpperChest/Neck",
    "Head": "Hips/Spine/Chest/UpperChest/Neck/Head",
    "LeftShoulder": "Hips/Spine/Chest/UpperChest/LeftShoulder",
    "RightShoulder": "Hips/Spine/Chest/UpperChest/RightShoulder",
    "LeftUpperArm": "Hips/Spine/Chest/UpperChest/LeftShoulder/LeftUpperArm",
    "RightUpperArm": "Hips/Spine/Chest/UpperChest/RightShoulder/RightUpperArm",
    "LeftLowerArm": "Hips/Spine/Chest/UpperChest/LeftShoulder/LeftUpperArm/LeftLowerArm",
    "RightLowerArm": "Hips/Spine/Chest/UpperChest/RightShoulder/RightUpperArm/RightLowerArm",
    "LeftHand": "Hips/Spine/Chest/UpperChest/LeftShoulder/LeftUpperArm/LeftLowerArm/LeftHand",
    "RightHand": "Hips/Spine/Chest/UpperChest/RightShoulder/RightUpperArm/RightLowerArm/RightHand",
}


def robot_idle():
    length = 2.0
    breathe = lambda amplitude, phase=0.0: swing(amplitude, phase, period=length)
    return clip(length, True, {
        "Spine": breathe(1.5),
        "Chest": breathe(1.5, 0.1),
        "Neck": breathe(-1.0, 0.2),
        "Head": breathe(2.0, 0.3),
        "LeftUpperArm": lambda t: [2.0 * math.sin(math.pi * t), 0.0, -6.0],
        "RightUpperArm": lambda t: [2.0 * math.sin(math.pi * t), 0.0, 6.0],
        "LeftLowerArm": still(-10.0),
        "RightLowerArm": still(-10.0),
    }, {"Hips": lambda t: [0.0, ROBOT_HIPS_HEIGHT - 0.01 * (1 - math.cos(math.pi * t)), 0.0]})


def robot_walk(length, stride, knee, arm, bob, lean):
    """A walk cycle starting with the left foot down; one step per half cycle."""
    leg = lambda phase: swing(stride, phase, period=length)
    # The knee bends while its leg swings forward (the second half of its cycle).
    def knee_of(phase):
        return lambda t: [max(0.0, knee * math.sin(2.0 * math.pi * (t / length + phase))), 0.0, 0.0]
    return clip(length, True, {
        "LeftUpperLeg": leg(0.0),
        "RightUpperLeg": leg(0.5),
        "LeftLowerLeg": knee_of(0.5),
        "RightLowerLeg": knee_of(0.0),
        "LeftFoot": swing(-stride * 0.3, 0.0, period=length),
        "RightFoot": swing(-stride * 0.3, 0.5, period=length),
        "Spine": swing(2.0, 0.25, offset=-lean, period=length / 2),
        "Chest": swing(4.0, 0.0, axis=1, period=length),
        "LeftUpperArm": swing(arm, 0.5, period=length),
        "RightUpperArm": swing(arm, 0.0, period=length),
        "LeftLowerArm": still(-20.0),
        "RightLowerArm": still(-20.0),
        "Head": swing(-2.0, 0.25, offset=lean * 0.5, period=length / 2),
    }, {
        "Hips": lambda t: [0.0, ROBOT_HIPS_HEIGHT - bob * (1 - math.cos(4.0 * math.pi * t / length)) / 2, 0.0],
    }, events=[(0.0, "SetLeftLegActive"), (length / 2, "SetRightLegActive")])


def robot_attack(side):
    """Raises one arm over the head and strikes down; the hit lands at 0.45 s."""
    arm, other = ("LeftUpperArm", "RightUpperArm") if side == "Left" else ("RightUpperArm", "LeftUpperArm")
    fore = arm.replace("Upper", "Lower")
    twist = 1.0 if side == "Left" else -1.0
    return clip(0.8, False, {
        arm: pose_curve([(0.0, [0, 0, 0]), (0.3, [-160, 0, 0]), (0.45, [-60, 0, 0]), (0.8, [0, 0, 0])]),
        fore: pose_curve([(0.0, [-10, 0, 0]), (0.3, [-70, 0, 0]), (0.45, [-5, 0, 0]), (0.8, [-10, 0, 0])]),
        other: pose_curve([(0.0, [0, 0, 0]), (0.3, [20, 0, 0]), (0.8, [0, 0, 0])]),
        "Spine": pose_curve([(0.0, [0, 0, 0]), (0.3, [-8, 10 * twist, 0]), (0.45, [15, -10 * twist, 0]), (0.8, [0, 0, 0])]),
        "Head": pose_curve([(0.0, [0, 0, 0]), (0.3, [-10, 0, 0]), (0.45, [10, 0, 0]), (0.8, [0, 0, 0])]),
    }, events=[(0.45, "OnAttack")])


def robot_death():
    """Knees give, the body folds forward and the arms drop; held at the end."""
    return clip(1.0, False, {
        "Spine": pose_curve([(0.0, [0, 0, 0]), (0.6, [35, 0, 0]), (1.0, [45, 0, 0])]),
        "Chest": pose_curve([(0.0, [0, 0, 0]), (1.0, [20, 0, 0])]),
        "Head": pose_curve([(0.0, [0, 0, 0]), (0.4, [-15, 0, 0]), (1.0, [40, 0, 10])]),
        "LeftUpperLeg": pose_curve([(0.0, [0, 0, 0]), (1.0, [-70, 0, 0])]),
        "RightUpperLeg": pose_curve([(0.0, [0, 0, 0]), (1.0, [-60, 0, 0])]),
        "LeftLowerLeg": pose_curve([(0.0, [0, 0, 0]), (1.0, [110, 0, 0])]),
        "RightLowerLeg": pose_curve([(0.0, [0, 0, 0]), (1.0, [100, 0, 0])]),
        "LeftUpperArm": pose_curve([(0.0, [0, 0, 0]), (1.0, [-20, 0, -15])]),
        "RightUpperArm": pose_curve([(0.0, [0, 0, 0]), (1.0, [-20, 0, 15])]),
    }, {"Hips": pose_curve([(0.0, [0, ROBOT_HIPS_HEIGHT, 0]), (1.0, [0, 0.45, 0.1])])})


def transition(destination, conditions=(), duration=0.2, exit_time=None, can_transition_to_self=False):
    t = {"destination": destination,
         "conditions": [{"mode": mode, "parameter": parameter, "threshold": threshold}
                        for mode, parameter, threshold in conditions],
         "duration": duration}
    if exit_time is not None:
        t["hasExitTime"] = True
        t["exitTime"] = exit_time
    if can_transition_to_self:
        t["canTransitionToSelf"] = True
    return t


def state(name, clip_path, transitions=(), speed=1.0, speed_parameter=None):
    s = {"name": name, "clip": clip_path, "speed": speed, "transitions": list(transitions)}
    if speed_parameter:
        s["speedParameter"] = speed_parameter
    return s


def robots():
    folder = OUT / "robot"
    clips = {
        "Idle": robot_idle(),
        "WalkKinematic": robot_walk(1.0, stride=28.0, knee=45.0, arm=22.0, bob=0.04, lean=4.0),
        "WalkPhysics": robot_walk(1.2, stride=34.0, knee=60.0, arm=26.0, bob=0.05, lean=8.0),
        # The heavy robot's: slow, short steps that sink into the hips, the body leaning in.
        "WalkHeavy": robot_walk(1.4, stride=22.0, knee=36.0, arm=12.0, bob=0.08, lean=9.0),
        "AttackLeft": robot_attack("Left"),
        "AttackRight": robot_attack("Right"),
        "Death": robot_death(),
    }
    paths = {}
    for name, document in clips.items():
        path = folder / f"{name}.clip.json"
        write(path, document)
        paths[name] = rel(path)

    alive = ("IfNot", "Dead", 0.0)
    after_attack = [
        transition("Walk", [("If", "IsMoving", 0.0)], duration=0.15, exit_time=1.0),
        transition("Idle", [], duration=0.15, exit_time=1.0),
    ]
    write(folder / "Robot.controller.json", {
        "type": "AnimatorController",
        "parameters": [
            {"name": "IsMoving", "type": "Bool"},
            {"name": "Speed", "type": "Float", "defaultFloat": 1.0},
            {"name": "Attack", "type": "Trigger"},
            {"name": "LeftArm", "type": "Bool"},
            {"name": "Dead", "type": "Bool"},
        ],
        "entryState": "Idle",
        "states": [
            state("Idle", paths["Idle"], [transition("Walk", [("If", "IsMoving", 0.0)])]),
            # The walker swaps the clip of this state between its physics and kinematic variants.
            state("Walk", paths["WalkPhysics"], [transition("Idle", [("IfNot", "IsMoving", 0.0)])],
                  speed_parameter="Speed"),
            state("AttackLeft", paths["AttackLeft"], after_attack),
            state("AttackRight", paths["AttackRight"], after_attack),
            state("Death", paths["Death"]),
        ],
        "anyStateTransitions": [
            transition("Death", [("If", "Dead", 0.0)], duration=0.1),
            transition("AttackLeft", [("If", "Attack", 0.0), ("If", "LeftArm", 0.0), alive], duration=0.1),
            transition("AttackRight", [("If", "Attack", 0.0), ("IfNot", "LeftArm", 0.0), alive], duration=0.1),
        ],
    })
    write(folder / "Robot.rig.json", {
        "type": "HumanRig",
        "bones": [{"bone": bone, "path": path} for bone, path in ROBOT_BONES.items()],
    })


# ---- the player's gun arm -------------------------------------------------------------------

ARM_BONES = {
    "RightShoulder": "RightShoulder",
    "RightUpperArm": "RightShoulder/RightUpperArm",
    "RightLowerArm": "RightShoulder/RightUpperArm/RightLowerArm",
    "RightHand": "RightShoulder/RightUpperArm/RightLowerArm/RightHand",
}

# The arm's rest pose holds the gun forward: upper arm raised, forearm level.
ARM_AIM = {"RightUpperArm": [-80.0, 0.0, 0.0], "RightLowerArm": [-10.0, 0.0, 0.0], "RightHand": [0.0, 0.0, 0.0]}


def arm_clip(length, loop, offsets, positions=None):
    rotations = {}
    for bone, base in ARM_AIM.items():
        extra = offsets.get(bone, still())
        rotations[bone] = (lambda b, e: (lambda t: [x + y for x, y in zip(b, e(t))]))(base, extra)
    return clip(length, loop, rotations, positions, rate=30)


def player():
    folder = OUT / "player"
    clips = {
        "ArmIdle": arm_clip(2.0, True, {"RightUpperArm": swing(1.0, period=2.0), "RightHand": swing(1.0, 0.25, period=2.0)}),
        # Recoil: the forearm and hand kick up and settle.
        "ArmShoot": arm_clip(0.35, False, {
            "RightLowerArm": pose_curve([(0.0, [0, 0, 0]), (0.05, [-18, 0, 0]), (0.35, [0, 0, 0])]),
            "RightHand": pose_curve([(0.0, [0, 0, 0]), (0.05, [-12, 0, 0]), (0.35, [0, 0, 0])]),
        }, {"RightShoulder": pose_curve([(0.0, [0, 0, 0]), (0.05, [0, 0, -0.04]), (0.35, [0, 0, 0])])}),
        # Bob with the steps: two per cycle.
        "ArmWalk": arm_clip(0.8, True, {
            "RightUpperArm": swing(3.0, period=0.4),
            "RightLowerArm": swing(2.0, 0.2, period=0.4),
        }, {"RightShoulder": lambda t: [0.01 * math.sin(2 * math.pi * t / 0.8), -0.015 * abs(math.sin(2 * math.pi * t / 0.8)), 0.0]}),
        # Lifted while in the air.
        "ArmJump": arm_clip(0.5, True, {
            "RightUpperArm": pose_curve([(0.0, [0, 0, 0]), (0.25, [-12, 0, 0]), (0.5, [-10, 0, 0])]),
            "RightLowerArm": pose_curve([(0.0, [0, 0, 0]), (0.25, [8, 0, 0]), (0.5, [6, 0, 0])]),
        }),
    }
    paths = {}
    for name, document in clips.items():
        path = folder / f"{name}.clip.json"
        write(path, document)
        paths[name] = rel(path)

    walking = ("Greater", "Speed", 0.5)
    write(folder / "PlayerArm.controller.json", {
        "type": "AnimatorController",
        "parameters": [
            {"name": "Shoot", "type": "Trigger"},
            {"name": "Speed", "type": "Float"},
            {"name": "IsJumping", "type": "Bool"},
        ],
        "entryState": "Idle",
        "states": [
            state("Idle", paths["ArmIdle"], [
                transition("Jump", [("If", "IsJumping", 0.0)], duration=0.1),
                transition("Walk", [walking], duration=0.2),
            ]),
            state("Walk", paths["ArmWalk"], [
                transition("Jump", [("If", "IsJumping", 0.0)], duration=0.1),
                transition("Idle", [("Less", "Speed", 0.5)], duration=0.2),
            ]),
            state("Jump", paths["ArmJump"], [transition("Idle", [("IfNot", "IsJumping", 0.0)], duration=0.15)]),
            state("Shoot", paths["ArmShoot"], [
                transition("Jump", [("If", "IsJumping", 0.0)], duration=0.1, exit_time=1.0),
                transition("Walk", [walking], duration=0.1, exit_time=1.0),
                transition("Idle", [], duration=0.1, exit_time=1.0),
            ]),
        ],
        # Every shot restarts the recoil, also in the middle of the previous one.
        "anyStateTransitions": [transition("Shoot", [("If", "Shoot", 0.0)], duration=0.03, can_transition_to_self=True)],
    })
    write(folder / "PlayerArm.rig.json", {
        "type": "HumanRig",
        "bones": [{"bone": bone, "path": path} for bone, path in ARM_BONES.items()],
    })


if __name__ == "__main__":
    robots()
    player()
