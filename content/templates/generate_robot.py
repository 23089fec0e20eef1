#!/usr/bin/env python3
"""Writes the robot enemies and what they carry and spill:

  templates/Robot.json        the standard walker
  templates/RobotHeavy.json   larger, slower, tougher, swinging a hammer
  templates/RobotArmed.json   light and quick, with a blade in its right hand
  templates/Blade.json, templates/Hammer.json   weapon templates (the `Weapon` marker, no collider)
  templates/RobotKnot.json    the knot shown where a rope is tied to a robot's bone
  effects/Sparks.json, effects/OilBurst.json    pooled hit and death effects, with their pools
  effects/KillWord.json       the pooled word over a dead robot, with its pool
  effects/RopePuff.json       the default rope skin's puff where a rope end lands
  effects/EnemyPools.json     the container settings/Pooling.json builds at start-up

Each robot is an animation rig played by the robot's controller and a physics rig of 15 rigid
bodies joined by driven configurable joints that follows it, on a Character with its modules:
ragdoll, enemy marker, health, dismembering, rope knots, the kinematic walk, following, combat,
face emotes, hit and death effects, oil drips and a health bar. Both rigs share the bone names
and places of content/animation/robot/Robot.rig.json. A kind's size is its root's scale: health,
masses, drives and break limits follow its x scale at run time.
Run it from anywhere; the output is reproducible."""
import json
import pathlib
import sys
import uuid

sys.dont_write_bytecode = True

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
from robot_limits import DISMEMBERING, HEAD_BONE_FORCE  # noqa: E402

HERE = pathlib.Path(__file__).resolve().parent
CONTENT = HERE.parent
GUIDS = uuid.UUID("3f6e1b2a-9c4d-4e8f-a1b2-c3d4e5f60718")
MAX = 3.4028235e38
# Physics::kIgnoreRaycastLayer: casts with the default mask (the gun's shots, the autoplayer's
# sight lines) pass objects on it.
IGNORE_RAYCAST_LAYER = 2


def material(name):
    return f"models/materials/{name}.json"


BOX = "models/meshes/Box.json"
SPHERE = "models/meshes/Sphere.json"
CYLINDER = "models/meshes/Cylinder.json"
# The shaped parts: plates with rounded edges, limbs with bevelled ends.
ROUNDED = "models/meshes/RoundedBox.json"
BEVEL = "models/meshes/BevelCylinder.json"
DEAD = material("Purple")
GLOW = material("Glow")

# Oil as it looks in the sun: particles are drawn unlit, in their own colour, so a colour of what
# oil is (near black) drew black specks on every ground. A dark amber reads as oil on grass,
# steel and snow alike; what has landed is darker and lets the ground show through a little.
def oil(shade, alpha=1.0):
    return {"r": round(0.36 * shade, 3), "g": round(0.23 * shade, 3), "b": round(0.1 * shade, 3), "a": alpha}

# The soles: the foot that carries the body grips, the other slides.
GRIP = {"dynamicFriction": 1.2, "staticFriction": 1.2, "frictionCombine": "Maximum"}
SLIDE = {"dynamicFriction": 0.15, "staticFriction": 0.15, "frictionCombine": "Minimum"}

# The fastest a bone of the physics rig turns, rad/s.
MAX_SPIN = 12.0

# Feet are heavy for feet: the ankle joint carries the whole robot, and a light body under a
# heavy one makes the solver let the joint give.
# name, parent, local position, mass (None: no body of its own), box collider (centre, size) or
# None, visuals [(mesh, centre, scale, colour slot)]; the slots are a kind's palette.
BONES = [
    ("Hips", None, [0, 1.0, 0], 8.0, ([0, 0, 0], [0.34, 0.2, 0.22]),
     [(ROUNDED, [0, 0, 0], [0.34, 0.2, 0.22], "trim")]),
    ("LeftUpperLeg", "Hips", [-0.11, -0.06, 0], 5.0, ([0, -0.22, 0], [0.13, 0.42, 0.13]),
     [(BEVEL, [0, -0.22, 0], [0.13, 0.21, 0.13], "body")]),
    ("LeftLowerLeg", "LeftUpperLeg", [0, -0.44, 0], 3.0, ([0, -0.2, 0], [0.11, 0.4, 0.11]),
     [(SPHERE, [0, 0, 0], [0.14, 0.14, 0.14], "trim"), (BEVEL, [0, -0.2, 0], [0.11, 0.2, 0.11], "body")]),
    ("LeftFoot", "LeftLowerLeg", [0, -0.42, 0], 5.0, ([0, -0.04, 0.05], [0.14, 0.08, 0.28]),
     [(ROUNDED, [0, -0.04, 0.05], [0.14, 0.08, 0.28], "trim")]),
    ("LeftToes", "LeftFoot", [0, -0.06, 0.14], None, None, []),
    ("Spine", "Hips", [0, 0.12, 0], 5.0, ([0, 0.1, 0], [0.28, 0.2, 0.2]),
     [(BEVEL, [0, 0.1, 0], [0.24, 0.1, 0.18], "trim")]),
    ("Chest", "Spine", [0, 0.22, 0], 8.0, ([0, 0.16, 0], [0.46, 0.34, 0.28]),
     [(ROUNDED, [0, 0.16, 0], [0.46, 0.34, 0.28], "body"), (ROUNDED, [0, 0.18, 0.145], [0.22, 0.14, 0.02], "trim")]),
    ("UpperChest", "Chest", [0, 0.3, 0], None, None, []),
    ("Neck", "UpperChest", [0, 0.04, 0], None, None,
     [(BEVEL, [0, 0.04, 0], [0.09, 0.04, 0.09], "trim")]),
    ("Head", "Neck", [0, 0.08, 0], 3.0, ([0, 0.13, 0], [0.3, 0.26, 0.26]),
     [(ROUNDED, [0, 0.13, 0], [0.3, 0.26, 0.26], "body"),
      (CYLINDER, [0, 0.31, 0], [0.02, 0.05, 0.02], "trim"),
      (SPHERE, [0, 0.37, 0], [0.06, 0.06, 0.06], "eyes")]),
    ("LeftShoulder", "UpperChest", [-0.2, 0.0, 0], None, None, []),
    ("LeftUpperArm", "LeftShoulder", [-0.08, 0, 0], 2.0, ([0, -0.15, 0], [0.1, 0.3, 0.1]),
     [(SPHERE, [0, 0, 0], [0.14, 0.14, 0.14], "trim"), (BEVEL, [0, -0.15, 0], [0.09, 0.15, 0.09], "body")]),
    ("LeftLowerArm", "LeftUpperArm", [0, -0.3, 0], 1.5, ([0, -0.13, 0], [0.09, 0.26, 0.09]),
     [(BEVEL, [0, -0.13, 0], [0.08, 0.13, 0.08], "body")]),
    ("LeftHand", "LeftLowerArm", [0, -0.27, 0], None, ([0, -0.05, 0], [0.1, 0.1, 0.1]),
     [(SPHERE, [0, -0.05, 0], [0.12, 0.12, 0.12], "trim")]),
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
                        [(m, flip(c), s, slot) for m, c, s, slot in visuals]))
    return out


ALL_BONES = mirrored(BONES)


def r(v):
    return [round(x, 4) for x in v]


def guid(path):
    return str(uuid.uuid5(GUIDS, path))


def write(path, document):
    (CONTENT / path).parent.mkdir(parents=True, exist_ok=True)
    (CONTENT / path).write_text(json.dumps(document, indent=1) + "\n")


def template(path, obj, fixed_guid=None):
    write(path, {"type": "Template", "guid": fixed_guid or guid(path), "object": obj})


def mesh(name, mesh_path, centre, scale, mat, rotation=None, ident=None):
    transform = {"position": r(centre), "scale": r(scale)}
    if rotation:
        transform["rotation"] = r(rotation)
    obj = {"name": name, "transform": transform,
           "components": [{"type": "MeshRenderer", "mesh": mesh_path, "materials": [mat]}]}
    if ident:
        obj["id"] = ident
    return obj


# ---------------------------------------------------------------------------------------------
# Faces: three expressions on the front of the head, one shown at a time. The head's front is at
# z 0.13; the features stand 5 mm proud of it.
FACE_Z = 0.135
EYE_X, EYE_Y = 0.07, 0.15


def bar(name, x, y, width, height, angle, mat):
    return mesh(name, BOX, [x, y, FACE_Z], [width, height, 0.02], mat, rotation=[0, 0, angle])


def faces(palette):
    eyes = palette["eyes"]
    dark = material("Graphite")
    angry = [bar("LeftEye", -EYE_X, EYE_Y, 0.08, 0.045, -16, eyes),
             bar("RightEye", EYE_X, EYE_Y, 0.08, 0.045, 16, eyes),
             bar("Mouth", 0, 0.06, 0.14, 0.025, 0, dark)]
    # Squeezed shut: a chevron per eye pointing at the nose, and the mouth open.
    damaged = []
    for side, x in (("Left", -EYE_X), ("Right", EYE_X)):
        s = -1 if x < 0 else 1
        damaged += [bar(side + "EyeUp", x, EYE_Y + 0.014, 0.07, 0.018, s * 24, eyes),
                    bar(side + "EyeDown", x, EYE_Y - 0.014, 0.07, 0.018, -s * 24, eyes)]
    damaged.append(mesh("Mouth", BOX, [0, 0.065, FACE_Z], [0.08, 0.05, 0.02], dark))
    # Crossed out, the light gone.
    dead = []
    for side, x in (("Left", -EYE_X), ("Right", EYE_X)):
        dead += [bar(side + "EyeA", x, EYE_Y, 0.085, 0.02, 45, dark),
                 bar(side + "EyeB", x, EYE_Y, 0.085, 0.02, -45, dark)]
    dead.append(bar("Mouth", 0, 0.06, 0.12, 0.02, -8, dark))
    return {"name": "Face", "children": [
        {"name": "Angry", "id": "faceAngry", "children": angry},
        {"name": "Damaged", "id": "faceDamaged", "active": False, "children": damaged},
        {"name": "Dead", "id": "faceDead", "active": False, "children": dead}]}


# ---------------------------------------------------------------------------------------------
# Oil: drips from a leak in the chest, in world space, so a walking robot leaves a trail. They
# land on the scene's colliders; each landing gives birth to a splatter of the emitter beside
# it, which DripingBloodFX turns flat onto whatever the drip hit.
def oil_leak():
    drips = {"type": "ParticleSystem", "id": "oilDrips", "looping": True, "playOnAwake": True, "duration": 1.0,
             "startLifetime": 1.6, "startSpeed": 0.3, "startSize": 0.035,
             "startColor": oil(0.85), "gravityModifier": 1.0, "maxParticles": 24, "rateOverTime": 2.5,
             "shape": "Sphere", "shapeRadius": 0.04,
             "simulationSpace": "World", "collision": True, "bounce": 0.0, "lifetimeLoss": 1.0,
             "collisionRadius": 0.02, "collideWithWorld": True,
             "collisionSubEmitter": {"ref": "oilSplatters"}, "material": GLOW}
    splatters = {"type": "ParticleSystem", "id": "oilSplatters", "looping": True, "playOnAwake": True,
                 "startLifetime": 6.0, "startSpeed": 0.0, "startSize": 0.09,
                 "startColor": oil(0.7, 0.85), "maxParticles": 50,
                 "rateOverTime": 0.0, "shape": "Point", "simulationSpace": "World",
                 "colorOverLifetime": {"colorKeys": [{"color": {"r": 1, "g": 1, "b": 1, "a": 1}, "time": 0.0}],
                                       "alphaKeys": [{"alpha": 1.0, "time": 0.0}, {"alpha": 1.0, "time": 0.8},
                                                     {"alpha": 0.0, "time": 1.0}]},
                 "material": GLOW}
    return {"name": "OilLeak", "transform": {"position": [0.12, 0.08, 0.15]},
            "components": [drips, {"type": "DripingBloodFX", "drips": {"ref": "oilDrips"},
                                   "splatters": {"ref": "oilSplatters"}, "maxParticles": 50}],
            "children": [{"name": "OilSplatters", "components": [splatters]}]}


# ---------------------------------------------------------------------------------------------
# The health bar: a world-space canvas of 100 x 14 canvas units, 0.8 m wide at scale 1, with a
# fade group; the bar module places its pivot on top of the physics rig's bounds every frame,
# and the pivot under the bar lifts it clear of the antenna.
def health_bar():
    bar_rect = {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [-4, -4]}
    return {"name": "HealthBar", "id": "healthBar", "transform": {"scale": [0.008, 0.008, 0.008]},
            "components": [
                {"type": "RectTransform", "sizeDelta": [100, 14], "pivot": [0.5, -1.6]},
                {"type": "Canvas", "renderMode": "WorldSpace", "sortingOrder": 1},
                {"type": "CanvasGroup", "id": "healthBarGroup", "alpha": 0.0, "interactable": False,
                 "blocksRaycasts": False},
                {"type": "ProgressBarApplicator", "id": "healthBarApplicator", "mode": "ImageFill",
                 "image": {"ref": "healthBarFill"}, "targetGraphic": {"ref": "healthBarFill"}, "lerpColor": True,
                 "gradient": {"colorKeys": [{"color": {"r": 0.9, "g": 0.2, "b": 0.15, "a": 1}, "time": 0.0},
                                            {"color": {"r": 0.95, "g": 0.75, "b": 0.15, "a": 1}, "time": 0.45},
                                            {"color": {"r": 0.3, "g": 0.85, "b": 0.3, "a": 1}, "time": 0.8}],
                              "alphaKeys": [{"alpha": 1.0, "time": 0.0}, {"alpha": 1.0, "time": 1.0}]},
                 "lerpSettings": {"smoothTime": 0.25}},
                {"type": "CharacterHealthBar", "progressBarApplicator": {"ref": "healthBarApplicator"},
                 "canvasGroup": {"ref": "healthBarGroup"}, "aliveTime": 2.0, "floatFadeSpeed": 3.0}],
            "children": [
                {"name": "Frame", "components": [
                    {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
                    {"type": "Image", "color": {"r": 0.08, "g": 0.09, "b": 0.11, "a": 0.85}, "raycastTarget": False}]},
                {"name": "Fill", "components": [
                    bar_rect,
                    {"type": "Image", "id": "healthBarFill", "color": {"r": 0.3, "g": 0.85, "b": 0.3, "a": 1},
                     "imageType": "Filled", "fillMethod": "Horizontal", "fillAmount": 1.0, "raycastTarget": False}]}]}


# ---------------------------------------------------------------------------------------------
def joint(name, parents, masses):
    p = parents[name]
    while p and masses[p] is None:
        p = parents[p]
    if p is None:
        # The hips' balance joint: held to the world in world space, free to move and turn;
        # only its drive acts, turning the body toward the ragdoll's heading.
        return {"type": "ConfigurableJoint", "configuredInWorldSpace": True,
                "xMotion": "Free", "yMotion": "Free", "zMotion": "Free",
                "angularXMotion": "Free", "angularYMotion": "Free", "angularZMotion": "Free",
                "rotationDriveMode": "Slerp"}
    return {"type": "ConfigurableJoint", "connectedBody": {"ref": "body_" + p},
            "xMotion": "Locked", "yMotion": "Locked", "zMotion": "Locked",
            "angularXMotion": "Free", "angularYMotion": "Free", "angularZMotion": "Free",
            "rotationDriveMode": "Slerp"}


def tree(physics, palette=None):
    children, parents, masses = {}, {}, {}
    for bone in ALL_BONES:
        children.setdefault(bone[1], []).append(bone)
        parents[bone[0]], masses[bone[0]] = bone[1], bone[3]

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
                comps.append(joint(name, parents, masses))
            for i, (mesh_path, centre, scale, slot) in enumerate(visuals):
                kids.append(mesh(f"Visual{i}", mesh_path, centre, scale, palette[slot], ident=f"visual_{name}_{i}"))
            if name == "Head":
                kids.append(faces(palette))
            if name == "Chest":
                kids.append(oil_leak())
        if comps:
            obj["components"] = comps
        kids = [node(c) for c in children.get(name, [])] + kids
        if kids:
            obj["children"] = kids
        return obj

    return [node(b) for b in children[None]]


RIG = "animation/robot/Robot.rig.json"
CONTROLLER = "animation/robot/Robot.controller.json"
CLIPS = "animation/robot/"

# The shipped kinds. `walk_speed` caps the root's speed in metres per second; `walk_clip` (the
# kinematic walk, WalkKinematic unless named) plays at `walk_clip_speed`. `attack_radius` is
# the follower's distance to the player at which the robot strikes: pressed against the player's
# collider a robot's follower reads 0.53 m at scale 1 and 0.63 m for the heavy one (measured by
# RobotPlayTest); a radius a little beyond that lands the blow as the robot arrives, a weapon's
# reaches further.
KINDS = {
    "Robot": {
        "guid": "5d0c7a3e-2b61-4f8e-9a47-c1e6b3d2f0a9", "scale": 1.0,
        "palette": {"body": material("Teal"), "trim": material("Ivory"), "eyes": material("EyeYellow")},
        "health": 100, "walk_speed": 1.4, "walk_clip_speed": 1.0, "attack_radius": 0.75,
        "left": {"attackWithoutWeapon": True}, "right": {"attackWithoutWeapon": True},
    },
    "RobotHeavy": {
        "scale": 1.35,
        "palette": {"body": material("Orange"), "trim": material("Graphite"), "eyes": material("EyeYellow")},
        "health": 160, "walk_speed": 0.9, "walk_clip": "WalkHeavy", "walk_clip_speed": 1.0, "attack_radius": 0.95,
        "left": {"attackWithoutWeapon": False}, "right": {"weapon": "templates/Hammer.json"},
    },
    "RobotArmed": {
        "scale": 1.0,
        "palette": {"body": material("Blue"), "trim": material("Ivory"), "eyes": material("EyeRed")},
        "health": 80, "walk_speed": 1.7, "walk_clip_speed": 1.2, "attack_radius": 1.0,
        "left": {"attackWithoutWeapon": False}, "right": {"weapon": "templates/Blade.json"},
    },
}


def hand(config):
    out = {"attackWithoutWeapon": config.get("attackWithoutWeapon", True)}
    if "weapon" in config:
        out["defaultWeapon"] = {"enabled": True, "value": config["weapon"]}
    return out


def robot(name, kind):
    palette = kind["palette"]
    scale = kind["scale"]
    # The walking body: a capsule round the figure, the only collider while the robot walks (the
    # walker keeps it off the rig's bones and switches it with the kinematic walk). The root it
    # stands on is on the ignore-raycast layer, so a shot passes the capsule and ties to the bone
    # behind it; the bones keep the default layer.
    root_collider = {"type": "CapsuleCollider", "id": "rootCollider", "enabled": False, "center": [0, 0.9, 0],
                     "radius": 0.28, "height": 1.8}
    obj = {
        "name": name,
        "tag": "Enemy",
        "layer": IGNORE_RAYCAST_LAYER,
        "components": [
            {"type": "Character"},
            {"type": "Rigidbody", "mass": 1.0, "useGravity": False},
            root_collider,
            {"type": "ActiveRagdoll", "animationRig": {"ref": "animationRig"}, "physicsRig": {"ref": "physicsRig"},
             "groundedBalanceDrive": {"positionSpring": 3000, "positionDamper": 120, "maximumForce": 700},
             # Turning on the spot, the hips would otherwise whirl at the 30 rad/s default and
             # load the arms with the spin.
             "solverSettings": {"maxAngularSpeed": MAX_SPIN},
             "rigDriveSettings": {
                 "defaultConfig": {"positionSpring": 900, "positionDamper": 30, "maximumForce": MAX},
                 "overrides": [
                     {"forBones": ["LeftUpperLeg", "RightUpperLeg", "LeftLowerLeg", "RightLowerLeg",
                                   "LeftFoot", "RightFoot", "Spine", "Chest"],
                      "config": {"positionSpring": 8000, "positionDamper": 200, "maximumForce": MAX}}]}},
            {"type": "Enemy"},
            {"type": "DamagableCharacter", "bodyRenderer": {"ref": "visual_Chest_0"}, "maxHealth": kind["health"],
             "deadMaterials": [DEAD], "headBoneForce": HEAD_BONE_FORCE},
            {"type": "CharacterDismembering", "ropesCountToConfig": DISMEMBERING},
            {"type": "CharacterRopeFeedbacks", "ropeAnchorModel": "templates/RobotKnot.json",
             "anchorScales": {"defaultConfig": 1.0, "overrides": [
                 {"forBones": ["Head", "Chest", "Hips"], "config": 1.3},
                 {"forBones": ["LeftLowerArm", "RightLowerArm", "LeftHand", "RightHand"], "config": 0.8}]}},
            {"type": "CharacterKinematicRagdoll", "isMovingBool": "IsMoving", "speedFloat": "Speed",
             "kinematicSpeed": 20.0, "maxKinematicMagnitude": kind["walk_speed"],
             "kinematicWalking": {"speed": kind["walk_clip_speed"],
                                  "clip": CLIPS + kind.get("walk_clip", "WalkKinematic") + ".clip.json"},
             "physicsWalkingClip": {"speed": 1.0, "clip": CLIPS + "WalkPhysics.clip.json"},
             "kinematicCollider": {"ref": "rootCollider"}},
            {"type": "CharacterFollower", "fillWithPlayerAtStart": False, "fillWithPlayerAtActorActivated": True},
            {"type": "CharacterCombat", "leftHandConfig": hand(kind["left"]), "rightHandConfig": hand(kind["right"]),
             "attackTrigger": "Attack", "leftArmBool": "LeftArm", "attackCloseToTarget": True,
             "attackRadius": kind["attack_radius"]},
            {"type": "CharacterEmotes", "angry": {"ref": "faceAngry"}, "damaged": {"ref": "faceDamaged"},
             "dead": {"ref": "faceDead"}, "damagedEyesLifetime": 1.0},
            {"type": "CharacterFeedbacks", "damageFx": {"enabled": True, "value": {"pool": "effects/SparksPool.json"}},
             "powerfulDamageFX": {"enabled": True, "value": {"pool": "effects/OilBurstPool.json"}},
             "powerfulDamageMinInterval": 0.5, "powerfulFXOffset": [0, 0.3, 0]},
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
             "children": tree(True, palette)},
            health_bar(),
        ],
    }
    if scale != 1.0:
        obj["transform"] = {"scale": [scale, scale, scale]}
    template(f"templates/{name}.json", obj, kind.get("guid"))


# ---------------------------------------------------------------------------------------------
# Weapons: visuals only, so they never push the robot's own bones; they fall with the hand.
# A robot's hands have no WeaponHolder, so a weapon's origin is the wrist: the grip sits in the
# fist (GRIP below it) and the weapon runs down the hand's -y, along the forearm.
GRIP_Y = -0.06


def weapons():
    steel, dark = material("Steel"), material("Graphite")

    def part(name, mesh_path, y, scale, mat, rotation=None):
        return mesh(name, mesh_path, [0, GRIP_Y + y, 0], scale, mat, rotation)

    template("templates/Blade.json", {"name": "Blade", "components": [{"type": "Weapon"}], "children": [
        part("Grip", BEVEL, 0.02, [0.035, 0.06, 0.035], dark),
        part("Guard", ROUNDED, -0.05, [0.16, 0.03, 0.05], dark),
        part("Edge", BOX, -0.36, [0.07, 0.6, 0.012], steel),
        part("Tip", BOX, -0.66, [0.05, 0.05, 0.012], steel, rotation=[0, 0, 45])]})
    template("templates/Hammer.json", {"name": "Hammer", "components": [{"type": "Weapon"}], "children": [
        part("Handle", BEVEL, -0.22, [0.04, 0.3, 0.04], dark),
        part("Head", ROUNDED, -0.54, [0.26, 0.16, 0.16], steel),
        part("Band", ROUNDED, -0.54, [0.27, 0.05, 0.17], dark)]})


def knot():
    # At the size it must show on a bone of scale 1; CharacterRopeFeedbacks scales it per bone.
    # The knot takes the rope's own material; the turn round it stays dark.
    template("templates/RobotKnot.json", {
        "name": "RobotKnot", "components": [{"type": "StaticRopeMesh", "renderer": {"ref": "knotRenderer"}}],
        "children": [
            {"name": "Knot", "transform": {"scale": [0.17, 0.17, 0.17]},
             "components": [{"type": "MeshRenderer", "id": "knotRenderer", "mesh": SPHERE,
                             "materials": [material("Ivory")]}]},
            mesh("Turn", BEVEL, [0, 0, 0], [0.2, 0.02, 0.2], material("Graphite"), rotation=[90, 0, 0])]})


# ---------------------------------------------------------------------------------------------
# Pooled effects: a CharacterFeedbacks or the boot scene's KillWords takes one, places it and
# plays it; it goes back to its pool when its particles are gone. The rope puff is not pooled:
# the gun keeps one clone of its skin's effect and plays it again at every landing.
def effect(name, system, extra=(), pooled=True, capacity=8):
    system = {"type": "ParticleSystem", "looping": False, "playOnAwake": False, "rateOverTime": 0.0,
              "simulationSpace": "World", "material": GLOW, **system}
    components = [system, *extra] + ([{"type": "PoolableParticle"}] if pooled else [])
    template(f"effects/{name}.json", {"name": name, "components": components})
    if not pooled:
        return
    write(f"effects/{name}Pool.json", {
        "type": "PoolObject", "guid": guid(f"effects/{name}Pool.json"), "name": name + "Pool",
        "serializedTargetType": {"type": "PoolableParticle", "assembly": "tether"},
        "elementTemplate": f"effects/{name}.json",
        "config": {"defaultCapacity": capacity, "maxSize": 32, "collectionCheck": True, "abstractionSupport": True}})


def fading(colours):
    return {"colorKeys": [{"color": c, "time": t} for t, c in colours],
            "alphaKeys": [{"alpha": 1.0, "time": 0.0}, {"alpha": 1.0, "time": 0.6}, {"alpha": 0.0, "time": 1.0}]}


def shrinking():
    return {"keys": [{"time": 0.0, "value": 1.0, "inTangent": -1.0, "outTangent": -1.0},
                     {"time": 1.0, "value": 0.0, "inTangent": -1.0, "outTangent": -1.0}]}


def effects():
    effect("Sparks", {"duration": 0.3, "startLifetime": 0.5, "startSpeed": 2.5, "startSize": 0.1,
                      "startColor": {"r": 1.0, "g": 0.9, "b": 0.45, "a": 1.0}, "gravityModifier": 1.0,
                      "maxParticles": 32, "bursts": [{"time": 0.0, "count": 24}], "shape": "Sphere",
                      "shapeRadius": 0.05, "sizeOverLifetime": shrinking(),
                      "colorOverLifetime": fading([(0.0, {"r": 1, "g": 1, "b": 1, "a": 1}),
                                                   (0.5, {"r": 1, "g": 0.6, "b": 0.2, "a": 1})])})
    effect("OilBurst", {"duration": 0.5, "startLifetime": 1.1, "startSpeed": 3.5, "startSize": 0.13,
                        "startColor": oil(1.0), "gravityModifier": 1.0, "maxParticles": 64,
                        "bursts": [{"time": 0.0, "count": 48}], "shape": "Hemisphere",
                        "shapeRadius": 0.15, "collision": True, "bounce": 0.1, "lifetimeLoss": 0.3,
                        "sizeOverLifetime": shrinking(),
                        "colorOverLifetime": fading([(0.0, {"r": 1, "g": 1, "b": 1, "a": 1})])})
    # The word is laid out in the emitter's own plane from glyph particles, and rises a little.
    effect("KillWord", {"simulationSpace": "Local", "duration": 0.05, "startLifetime": 0.9,
                        "startColor": {"r": 1.0, "g": 0.42, "b": 0.08, "a": 1.0}, "gravityModifier": -0.15,
                        "maxParticles": 2048, "colorOverLifetime": fading([(0.0, {"r": 1, "g": 1, "b": 1, "a": 1})])},
           extra=[{"type": "ParticleText", "height": 0.55, "resolution": 26},
                  {"type": "ParticleRandomText", "texts": ["BOOM!", "CRUSH!", "WOW!", "NICE!", "OUCH!", "BRUTAL!", "SCRAP!"]}],
           capacity=4)
    # Warm so that it shows on a white robot as on the grass.
    effect("RopePuff", {"duration": 0.1, "startLifetime": 0.4, "startSpeed": 2.2, "startSize": 0.26,
                        "startColor": {"r": 1.0, "g": 0.86, "b": 0.55, "a": 1.0}, "maxParticles": 48,
                        "bursts": [{"time": 0.0, "count": 20}], "shape": "Cone", "shapeAngle": 55.0,
                        "shapeRadius": 0.05,
                        "sizeOverLifetime": {"keys": [{"time": 0.0, "value": 0.4, "inTangent": 2.0, "outTangent": 2.0},
                                                      {"time": 0.35, "value": 1.0, "inTangent": 0.0, "outTangent": 0.0},
                                                      {"time": 1.0, "value": 0.0, "inTangent": -1.5, "outTangent": -1.5}]},
                        "colorOverLifetime": {"colorKeys": [{"color": {"r": 1, "g": 1, "b": 1, "a": 1}, "time": 0.0}],
                                              "alphaKeys": [{"alpha": 0.9, "time": 0.0}, {"alpha": 0.0, "time": 1.0}]}},
           pooled=False)
    write("effects/EnemyPools.json", {
        "type": "PoolObjectsContainer", "guid": guid("effects/EnemyPools.json"), "name": "EnemyPools",
        "poolObjects": ["effects/SparksPool.json", "effects/OilBurstPool.json", "effects/KillWordPool.json"]})


for kind_name, kind_value in KINDS.items():
    robot(kind_name, kind_value)
weapons()
knot()
effects()
