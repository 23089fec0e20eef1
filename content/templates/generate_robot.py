#!/usr/bin/env python3
"""Writes the robot enemy template (Robot.json next to this file): an animation rig played by
the robot's controller, and a physics rig of 15 rigid bodies joined by driven configurable
joints that follows it, on a Character with its ragdoll, enemy marker and health.
Both rigs share the bone names and places of content/animation/robot/Robot.rig.json.
Run it from anywhere; the output is reproducible."""
import json
import pathlib
import sys

sys.dont_write_bytecode = True

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
from robot_limits import HEAD_BONE_FORCE  # noqa: E402

HERE = pathlib.Path(__file__).resolve().parent
MAX = 3.4028235e38

BODY = "models/materials/Teal.json"
TRIM = "models/materials/Ivory.json"
EYES = "models/materials/Yellow.json"
DEAD = "models/materials/Purple.json"
BOX = "models/meshes/Box.json"
SPHERE = "models/meshes/Sphere.json"
CYLINDER = "models/meshes/Cylinder.json"

# The soles: the foot that carries the body grips, the other slides.
GRIP = {"dynamicFriction": 1.2, "staticFriction": 1.2, "frictionCombine": "Maximum"}
SLIDE = {"dynamicFriction": 0.15, "staticFriction": 0.15, "frictionCombine": "Minimum"}

# Feet are heavy for feet: the ankle joint carries the whole robot, and a light body under a
# heavy one makes the solver let the joint give.
# name, parent, local position, mass (None: no body of its own), box collider (centre, size) or
# None, visuals [(mesh, centre, scale, material)].
BONES = [
    ("Hips", None, [0, 1.0, 0], 8.0, ([0, 0, 0], [0.34, 0.2, 0.22]),
     [(BOX, [0, 0, 0], [0.34, 0.2, 0.22], TRIM)]),
    ("LeftUpperLeg", "Hips", [-0.11, -0.06, 0], 5.0, ([0, -0.22, 0], [0.13, 0.42, 0.13]),
     [(CYLINDER, [0, -0.22, 0], [0.13, 0.21, 0.13], BODY)]),
    ("LeftLowerLeg", "LeftUpperLeg", [0, -0.44, 0], 3.0, ([0, -0.2, 0], [0.11, 0.4, 0.11]),
     [(SPHERE, [0, 0, 0], [0.14, 0.14, 0.14], TRIM), (CYLINDER, [0, -0.2, 0], [0.11, 0.2, 0.11], BODY)]),
    ("LeftFoot", "LeftLowerLeg", [0, -0.42, 0], 5.0, ([0, -0.04, 0.05], [0.14, 0.08, 0.28]),
     [(BOX, [0, -0.04, 0.05], [0.14, 0.08, 0.28], TRIM)]),
    ("LeftToes", "LeftFoot", [0, -0.06, 0.14], None, None, []),
    ("Spine", "Hips", [0, 0.12, 0], 5.0, ([0, 0.1, 0], [0.28, 0.2, 0.2]),
     [(CYLINDER, [0, 0.1, 0], [0.24, 0.1, 0.18], TRIM)]),
    ("Chest", "Spine", [0, 0.22, 0], 8.0, ([0, 0.16, 0], [0.46, 0.34, 0.28]),
     [(BOX, [0, 0.16, 0], [0.46, 0.34, 0.28], BODY), (BOX, [0, 0.18, 0.145], [0.22, 0.14, 0.02], TRIM)]),
    ("UpperChest", "Chest", [0, 0.3, 0], None, None, []),
    ("Neck", "UpperChest", [0, 0.04, 0], None, None,
     [(CYLINDER, [0, 0.04, 0], [0.09, 0.04, 0.09], TRIM)]),
    ("Head", "Neck", [0, 0.08, 0], 3.0, ([0, 0.13, 0], [0.3, 0.26, 0.26]),
     [(BOX, [0, 0.13, 0], [0.3, 0.26, 0.26], BODY),
      (BOX, [-0.07, 0.15, 0.13], [0.07, 0.05, 0.02], EYES),
      (BOX, [0.07, 0.15, 0.13], [0.07, 0.05, 0.02], EYES),
      (BOX, [0, 0.06, 0.13], [0.14, 0.025, 0.02], TRIM),
      (CYLINDER, [0, 0.31, 0], [0.02, 0.05, 0.02], TRIM),
      (SPHERE, [0, 0.37, 0], [0.06, 0.06, 0.06], EYES)]),
    ("LeftShoulder", "UpperChest", [-0.2, 0.0, 0], None, None, []),
    ("LeftUpperArm", "LeftShoulder", [-0.08, 0, 0], 2.0, ([0, -0.15, 0], [0.1, 0.3, 0.1]),
     [(SPHERE, [0, 0, 0], [0.14, 0.14, 0.14], TRIM), (CYLINDER, [0, -0.15, 0], [0.09, 0.15, 0.09], BODY)]),
    ("LeftLowerArm", "LeftUpperArm", [0, -0.3, 0], 1.5, ([0, -0.13, 0], [0.09, 0.26, 0.09]),
     [(CYLINDER, [0, -0.13, 0], [0.08, 0.13, 0.08], BODY)]),
    ("LeftHand", "LeftLowerArm", [0, -0.27, 0], None, ([0, -0.05, 0], [0.1, 0.1, 0.1]),
     [(SPHERE, [0, -0.05, 0], [0.12, 0.12, 0.12], TRIM)]),
]


def mirrored(bones):
    """The right side from the left: names swapped, x negated."""
    out = []
    for name, parent, pos, mass, collider, visuals in bones:
        out.append((name, parent, pos, mass, collider, visuals))
        if name.startswith("Left"):
            flip = lambda v: [-v[0], v[1], v[2]]
            out.append((name.replace("Left", "Right"),
                        parent.replace("Left", "Right") if parent else None, flip(pos), mass,
                        (flip(collider[0]), collider[1]) if collider else None,
                        [(m, flip(c), s, mat) for m, c, s, mat in visuals]))
    return out


ALL_BONES = mirrored(BONES)


def r(v):
    return [round(x, 4) for x in v]


def body_parent(name):
    """The nearest ancestor with a body: what the bone's joint is connected to."""
    parents = {b[0]: b[1] for b in ALL_BONES}
    masses = {b[0]: b[3] for b in ALL_BONES}
    p = parents[name]
    while p and masses[p] is None:
        p = parents[p]
    return p


def joint(name):
    parent = body_parent(name)
    if parent is None:
        # The hips' balance joint: held to the world in world space, free to move and turn;
        # only its drive acts, turning the body toward the ragdoll's heading.
        return {"type": "ConfigurableJoint", "configuredInWorldSpace": True,
                "xMotion": "Free", "yMotion": "Free", "zMotion": "Free",
                "angularXMotion": "Free", "angularYMotion": "Free", "angularZMotion": "Free",
                "rotationDriveMode": "Slerp"}
    return {"type": "ConfigurableJoint", "connectedBody": {"ref": "body_" + parent},
            "xMotion": "Locked", "yMotion": "Locked", "zMotion": "Locked",
            "angularXMotion": "Free", "angularYMotion": "Free", "angularZMotion": "Free",
            "rotationDriveMode": "Slerp"}


def tree(physics):
    children = {}
    for bone in ALL_BONES:
        children.setdefault(bone[1], []).append(bone)

    def node(bone):
        name, _, pos, mass, collider, visuals = bone
        obj = {"name": name, "transform": {"position": r(pos)}}
        comps, kids = [], []
        if physics:
            obj["id"] = "bone_" + name
            if mass is not None:
                comps.append({"type": "Rigidbody", "id": "body_" + name, "mass": mass, "angularDrag": 0.5})
            if collider:
                box = {"type": "BoxCollider", "center": r(collider[0]), "size": r(collider[1])}
                if name.endswith("Foot"):
                    # Grippy soles: the robot stands and turns on the spot instead of sliding.
                    box["material"] = GRIP
                comps.append(box)
            if mass is not None:
                comps.append(joint(name))
            for i, (mesh, centre, scale, material) in enumerate(visuals):
                kids.append({"name": f"Visual{i}", "id": f"visual_{name}_{i}",
                             "transform": {"position": r(centre), "scale": r(scale)},
                             "components": [{"type": "MeshRenderer", "mesh": mesh, "materials": [material]}]})
        if comps:
            obj["components"] = comps
        kids = [node(c) for c in children.get(name, [])] + kids
        if kids:
            obj["children"] = kids
        return obj

    return [node(b) for b in children[None]]


RIG = "animation/robot/Robot.rig.json"
CONTROLLER = "animation/robot/Robot.controller.json"

ROBOT = {
    "type": "Template",
    "guid": "5d0c7a3e-2b61-4f8e-9a47-c1e6b3d2f0a9",
    "object": {
        "name": "Robot",
        "tag": "Enemy",
        "components": [
            {"type": "Character"},
            {"type": "Rigidbody", "mass": 1.0, "useGravity": False},
            {"type": "ActiveRagdoll", "animationRig": {"ref": "animationRig"}, "physicsRig": {"ref": "physicsRig"},
             "groundedBalanceDrive": {"positionSpring": 3000, "positionDamper": 120, "maximumForce": 700},
             "rigDriveSettings": {
                 "defaultConfig": {"positionSpring": 900, "positionDamper": 30, "maximumForce": MAX},
                 "overrides": [
                     {"forBones": ["LeftUpperLeg", "RightUpperLeg", "LeftLowerLeg", "RightLowerLeg",
                                   "LeftFoot", "RightFoot", "Spine", "Chest"],
                      "config": {"positionSpring": 8000, "positionDamper": 200, "maximumForce": MAX}}]}},
            {"type": "Enemy"},
            {"type": "DamagableCharacter", "bodyRenderer": {"ref": "visual_Chest_0"}, "maxHealth": 100,
             "deadMaterials": [DEAD], "headBoneForce": HEAD_BONE_FORCE},
        ],
        "children": [
            {"name": "AnimationRig", "id": "animationRig",
             "components": [{"type": "Animator", "controller": CONTROLLER, "rig": RIG},
                            {"type": "RigController"},
                            {"type": "FeetsFrictionAdapter", "activeFeetMaterial": GRIP, "inactiveFeetMaterial": SLIDE}],
             "children": tree(False)},
            {"name": "PhysicsRig", "id": "physicsRig",
             "components": [{"type": "Animator", "rig": RIG},
                            {"type": "RigController", "attachBoneComponents": True,
                             "physicsMimicingIgnoreList": ["Hips"]}],
             "children": tree(True)},
        ],
    },
}

(HERE / "Robot.json").write_text(json.dumps(ROBOT, indent=1) + "\n")
