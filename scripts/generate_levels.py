#!/usr/bin/env python3
"""Turns the level descriptions in levels/ into the shipped content.

Writes content/scenes/LevelNN.json, content/environments/<Environment>.json with their
materials, the scene handles in content/graphs/handles/, the world graph content/graphs/Levels.json
(levels in play order, the last leading back to the first), points the level-progression manager
at it and lists the scenes in content/build.json (entries it does not write are kept, in order).

Each environment gets a colour scheme (content/schemes/environments/) holding the colours of
its materials, and a darker, bluer "Night" alternative of it that the A/B value `color_scheme`
chooses. The output is reproducible: GUIDs are derived from names, files are written sorted and
indented the same way every time. `--check` writes nothing and fails when any file differs
from what it would write. The format of the descriptions is in docs/content.md."""
import argparse
import json
import math
import pathlib
import sys
import uuid

ROOT = pathlib.Path(__file__).resolve().parent.parent
LEVELS = ROOT / "levels"
CONTENT = ROOT / "content"
NAMESPACE = uuid.UUID("5a0f3e2c-7b1d-4c6e-9f80-2d4b6a8c0e1f")

ROBOT_TEMPLATES = {
    "robot": "templates/Robot.json",
    "heavy": "templates/RobotHeavy.json",
    "armed": "templates/RobotArmed.json",
}
HAZARD_KINDS = ("saw", "spikes", "fan", "drone", "lever", "post")

# The sections manager's fields bound to members of the level's data model, by member name.
LEVEL_MODEL = "models/LevelModel.json"
LEVEL_MODEL_FIELDS = {"levelStartEvent": "LevelStart", "levelFailEvent": "LevelFail",
                      "levelUIProgress": "Progress", "levelKills": "Kills"}

ARENA_HEIGHT = 6.0      # the section's trigger volume, up from the floor
DEATH_WALL_DEPTH = 6.0  # below the floor: anything falling off meets it before it is out of sight
DEATH_WALL_MARGIN = 24.0
SECTION_GAP = 5.0       # open air between two arenas, crossed by the jump
STAND_BACK = 1.5        # from the arena's near edge to the stand point
# The player's view rests on the section's robots and a drag turns it 25 degrees either way; a
# hazard farther to the side than this, seen from the stand, cannot be aimed at.
VIEW_REACH_DEGREES = 20.0


def guid(*names):
    return str(uuid.uuid5(NAMESPACE, "/".join(names)))


def vec(values, n=3):
    values = [float(v) for v in values]
    if len(values) != n:
        raise ValueError(f"expected {n} numbers, got {values}")
    return [round(v, 4) for v in values]


def color(rgb):
    r, g, b = vec(rgb)
    return {"r": r, "g": g, "b": b}


def transform(position=None, rotation=None, scale=None):
    t = {}
    if position is not None:
        t["position"] = vec(position)
    if rotation is not None:
        t["rotation"] = vec(rotation)
    if scale is not None:
        t["scale"] = vec(scale)
    return t


def obj(name, position=None, rotation=None, scale=None, components=None, children=None, **extra):
    o = {"name": name}
    o.update(extra)
    t = transform(position, rotation, scale)
    if t:
        o["transform"] = t
    if components:
        o["components"] = components
    if children:
        o["children"] = children
    return o


def ref(id_):
    return {"ref": id_}


def model(name, mesh, material, position=(0, 0, 0), rotation=None, scale=(1, 1, 1)):
    """A drawn shape without a collider: the collider stands on the object above it."""
    return obj(name, position, rotation, scale,
               [{"type": "MeshRenderer", "mesh": f"models/meshes/{mesh}.json", "materials": [material]}])


def block(name, position, size, material, rotation=None, extra_components=(), mesh="RoundedBox", **kw):
    """A solid box: a collider of `size` with a model of the same size, its edges rounded unless
    it is a floor (`mesh` "Box"), whose pieces meet flush."""
    return obj(name, position, rotation, None,
               [{"type": "BoxCollider", "size": vec(size)}, *extra_components],
               [model("Model", mesh, material, scale=size)], **kw)


def runner(id_, target, seconds, module, ping_pong=False):
    """A tween runner playing one module on `target` when its owner asks; a ping-pong runs out
    and back."""
    base = {"duration": round(seconds / 2 if ping_pong else seconds, 4)}
    if ping_pong:
        base.update({"loopType": 1, "maxLoopsCount": 2})  # 1: ping-pong
    return {"type": "TweenRunner", "id": id_, "_inlineTween": {"_baseData": base, "_tweenModules": [module]},
            "_blackboard": {"transformTarget": ref(target)}}


def rotation_module(euler):
    return {"type": "RotationModule", "_eulerAngles": vec(euler)}


def position_module(offset):
    return {"type": "PositionModule", "_vector": vec(offset), "_relativeValues": True}


def scale_module(amount):
    return {"type": "ScaleModule", "_scale": vec(amount), "_relativeValues": True}


class LevelBuilder:
    """Builds one level scene from its description; `palette` names the environment's materials."""

    def __init__(self, number, description, palette, model_members):
        self.number = number
        self.model_members = model_members
        self.d = description
        self.palette = palette
        # The kinds whose first hazard in the level still has to show its prompt.
        self.prompts_due = {"drone", "lever"} if description.get("prompt", False) else set()

    def mat(self, role):
        return self.palette[role]

    def build(self):
        sections = self.d["sections"]
        if not 2 <= len(sections) <= 3:
            raise ValueError(f"level {self.number}: {len(sections)} sections; a level has 2 or 3")
        origins, z = [], 0.0
        for s in sections:
            depth = float(s["arena"][1])
            origins.append(z)
            z += depth + SECTION_GAP
        children = []
        for i, s in enumerate(sections):
            children.append(self.section(i, s, origins[i], i + 1 < len(sections)))
        first = sections[0]
        stand = self.stand_position(first, origins[0])
        children.append({"template": "templates/Player.json", "name": "Player",
                         "transform": {"position": stand, "rotation": [0.0, 0.0, 0.0]}})
        manager = {"type": "SectionsManager"}
        for field, member in LEVEL_MODEL_FIELDS.items():
            manager[field] = {"guid": self.model_members[member]}
        children.append(obj("Sections", components=[manager]))
        return {"objects": [obj(self.scene_name(), children=children)]}

    def scene_name(self):
        return f"Level{self.number:02d}"

    @staticmethod
    def stand_position(section, origin):
        x, z = section.get("stand", [0, 0])
        return vec([x, 0.0, origin + STAND_BACK + float(z)])

    def section(self, index, s, origin, has_next):
        """A section: its arena (the trigger volume with the robots and the stand point under it)
        and, beside it, the floor, the death wall and the hazards. Coordinates in a description
        are metres across (x) and forward (z) from the arena's near edge, centred on x."""
        width, depth = (float(v) for v in s["arena"])
        self.width = width
        n = index + 1
        p = f"s{n}."
        base = vec([0.0, 0.0, origin])
        centre = [0.0, ARENA_HEIGHT / 2, depth / 2]
        stand_local = self.stand_position(s, 0.0)
        robots = []
        for k, r in enumerate(s["robots"]):
            kind = r.get("kind", "robot")
            if kind not in ROBOT_TEMPLATES:
                raise ValueError(f"level {self.number} section {n}: unknown robot kind {kind!r}")
            x, z = r["at"]
            robots.append({"template": ROBOT_TEMPLATES[kind], "name": f"Robot {n}.{k + 1}",
                           "transform": {"position": vec([float(x) - centre[0], -centre[1], float(z) - centre[2]]),
                                         "rotation": [0.0, 180.0, 0.0]}})
        arena_components = [
            {"type": "BoxCollider", "size": vec([width, ARENA_HEIGHT, depth])},
            {"type": "LevelSection", "id": p + "section", "startSection": index == 0,
             "playerStandPoint": ref(p + "stand")},
        ]
        transition = {"type": "SectionTransition"}
        if has_next:
            jump = s.get("jump", {})
            transition["transition"] = {
                "type": "TwoPointTransition", "startPoint": ref(p + "stand"), "endPoint": ref(f"s{n + 1}.stand"),
                "speed": float(jump.get("speed", 7.0)), "parabolaHeightMult": float(jump.get("height", 0.35))}
            transition["connectedSection"] = ref(f"s{n + 1}.section")
        arena_components.append(transition)
        stand = obj("Stand", vec([stand_local[0] - centre[0], -centre[1], stand_local[2] - centre[2]]), id=p + "stand")
        arena = obj("Arena", centre, components=arena_components, children=[stand, *robots])

        floors = [block(f"Floor {i + 1}", [0.0, -0.5, (z0 + z1) / 2], [width, 1.0, z1 - z0], self.mat("floor"), mesh="Box")
                  for i, (z0, z1) in enumerate(self.floor_bands(s, depth))]
        edge = obj("Edge", [0.0, -0.55, depth / 2], children=[
            model("Trim", "Box", self.mat("trim"), scale=[width + 0.3, 1.0, depth + 0.3])])
        death = obj("DeathWall", [0.0, -DEATH_WALL_DEPTH, depth / 2], components=[
            {"type": "Rigidbody", "isKinematic": True, "useGravity": False},
            {"type": "BoxCollider", "isTrigger": True, "size": [width + DEATH_WALL_MARGIN, 1.0, depth + DEATH_WALL_MARGIN]},
            {"type": "DeathWall"}])
        self.check_reach(n, s)
        hazards = [self.hazard(p, h, k) for k, h in enumerate(s.get("hazards", []))]
        return obj(f"Section {n}", base, children=[arena, *floors, edge, death, *hazards])

    def check_reach(self, n, s):
        """Fails on a hazard the player cannot turn the view onto from the stand."""
        sx, sz = (float(v) for v in s.get("stand", [0, 0]))
        sz += STAND_BACK
        xs = [float(r["at"][0]) for r in s["robots"]]
        zs = [float(r["at"][1]) for r in s["robots"]]
        rest = math.atan2((min(xs) + max(xs)) / 2 - sx, (min(zs) + max(zs)) / 2 - sz)
        for h in s.get("hazards", []):
            x, z = (float(v) for v in h["at"])
            off = abs(math.degrees(math.atan2(x - sx, z - sz) - rest))
            if off > VIEW_REACH_DEGREES:
                raise ValueError(f"level {self.number} section {n}: the {h['kind']} at {h['at']} is {off:.0f} degrees "
                                 f"to the side of the robots, out of the view's reach ({VIEW_REACH_DEGREES:.0f})")

    @staticmethod
    def trapdoors(s):
        return [w for h in s.get("hazards", []) if h["kind"] == "lever" for w in h["walls"] if "trapdoor" in w]

    def floor_bands(self, s, depth):
        """The floor's pieces along z: the whole depth, less the bands the trapdoors fill."""
        bands, z = [], 0.0
        for z0, z1 in sorted(tuple(float(v) for v in w["trapdoor"]) for w in self.trapdoors(s)):
            if not z < z0 < z1 < depth:
                raise ValueError(f"level {self.number}: trapdoor {[z0, z1]} overlaps another or the arena's edge")
            bands.append((z, z0))
            z = z1
        bands.append((z, depth))
        return bands

    def hazard(self, p, h, k):
        kind = h["kind"]
        if kind not in HAZARD_KINDS:
            raise ValueError(f"level {self.number}: unknown hazard kind {kind!r}")
        prefix = f"{p}h{k}."
        x, z = h["at"]
        at = [float(x), float(h.get("height", 0.0)), float(z)]
        yaw = float(h.get("facing", 0.0))
        return getattr(self, "make_" + kind)(prefix, h, at, yaw)

    def make_saw(self, prefix, h, at, yaw):
        """A blade disc standing on a post, spinning about its hub; its teeth deal the damage."""
        radius = float(h.get("radius", 0.8))
        hub_height = radius + 0.2
        blades = obj("Blades", [0.0, hub_height, 0.0], components=[
            {"type": "BoxCollider", "isTrigger": True, "size": [radius * 2, radius * 2, 0.5]},
            {"type": "DamageDealer", "damage": float(h.get("damage", 50)), "damageInterval": 0.25, "useTrigger": True}])
        hub = obj("Hub", [0.0, hub_height, 0.0], id=prefix + "hub",
                  children=[model("Disc", "SawBlade", self.mat("blade"), rotation=[90, 0, 0],
                                  scale=[radius * 2, 0.025, radius * 2]),
                            model("Boss", "BevelCylinder", self.mat("metal"), rotation=[90, 0, 0],
                                  scale=[radius * 0.4, 0.06, radius * 0.4])])
        return obj("Saw", at, [0, yaw, 0], components=[
            {"type": "Saw", "rotationalGumModelsParent": ref(prefix + "hub")},
            {"type": "BoxCollider", "center": [0.0, hub_height, 0.0], "size": [radius * 1.6, radius * 1.6, 0.2]}],
                   children=[blades, hub,
                             model("Post", "RoundedBox", self.mat("metal"), [0.0, hub_height / 2, 0.2],
                                   scale=[0.25, hub_height, 0.25])])

    def make_spikes(self, prefix, h, at, yaw):
        """A wall whose spikes face along its forward axis and pin whatever they hurt."""
        width = float(h.get("width", 4.0))
        tall = float(h.get("tall", 2.0))
        spikes = [model(f"Spike {i + 1}", "Spike", self.mat("blade"),
                        [-width / 2 + 0.4 + i * 0.8, tall / 2, 0.35], [90, 0, 0], [0.18, 0.25, 0.18])
                  for i in range(max(1, int(width / 0.8)))]
        return obj("SpikeWall", at, [0, yaw, 0], components=[
            {"type": "Rigidbody", "isKinematic": True, "useGravity": False},
            {"type": "BoxCollider", "center": [0.0, tall / 2, 0.0], "size": [width, tall, 0.3]},
            {"type": "BoxCollider", "isTrigger": True, "center": [0.0, tall / 2, 0.45], "size": [width, tall, 0.6]},
            {"type": "DamageDealer", "id": prefix + "dealer", "damage": float(h.get("damage", 60)),
             "damageInterval": 0.3, "useTrigger": True},
            {"type": "SpikeWall", "damageDealer": ref(prefix + "dealer"), "normalPlane": ref(prefix + "plane"),
             "attractForce": float(h.get("pull", 120))}],
                   children=[model("Wall", "RoundedBox", self.mat("wall"), [0.0, tall / 2, 0.0], scale=[width, tall, 0.3]),
                             obj("Plane", [0.0, tall / 2, 0.15], id=prefix + "plane"), *spikes])

    def make_fan(self, prefix, h, at, yaw):
        """A rotor on a mast, turned by a torque about its axis; ropes tied to it wind round it and
        its blades hurt what they strike."""
        height = float(h.get("height", 2.5))
        span = float(h.get("span", 2.4))
        rotor = obj("Rotor", [0.0, height, 0.0], id=prefix + "rotor", components=[
            {"type": "Rigidbody", "id": prefix + "body", "mass": 20.0, "useGravity": False, "angularDrag": 0.5,
             "constraints": 62},  # the position and the two other axes stay fixed
            {"type": "BoxCollider", "size": [span, 0.35, 0.25]},
            {"type": "BoxCollider", "size": [0.35, span, 0.25]},
            {"type": "DamageDealer", "damage": float(h.get("damage", 40)), "damageInterval": 0.3},
            {"type": "Fan", "rigidbody": ref(prefix + "body"), "forceMode": "Acceleration",
             "relativeTorgue": [0.0, 0.0, float(h.get("torque", 30))],
             "maxAngularVelocity": float(h.get("spin", 6))}],
                    children=[model("Blade A", "RoundedBox", self.mat("blade"), scale=[span, 0.35, 0.08]),
                              model("Blade B", "RoundedBox", self.mat("blade"), scale=[0.35, span, 0.08]),
                              model("Hub", "BevelCylinder", self.mat("metal"), rotation=[90, 0, 0],
                                    scale=[0.45, 0.1, 0.45])])
        mast = model("Mast", "RoundedBox", self.mat("metal"), [0.0, height / 2, 0.3], scale=[0.3, height, 0.3])
        # The rotor's locks are world axes: a fan always faces the player's way.
        return obj("Fan", at, children=[mast, rotor])

    def prompt(self, prefix, height):
        """The world-space prompt of the level's first lever or drone, a marker above it."""
        canvas = obj("Canvas", [0.0, height, 0.0], id=prefix + "canvas",
                     children=[model("Marker", "Sphere", self.mat("prompt"), scale=[0.35, 0.35, 0.35]),
                               model("Stem", "Cylinder", self.mat("prompt"), [0.0, 0.45, 0.0], scale=[0.12, 0.25, 0.12])])
        return obj("Prompt", components=[{"type": "WorldTargetTutorial", "id": prefix + "prompt", "canvas": ref(prefix + "canvas")}],
                   children=[canvas])

    def take_prompt(self, kind):
        shown = kind in self.prompts_due
        self.prompts_due.discard(kind)
        return shown

    def make_drone(self, prefix, h, at, yaw):
        """A hovering drone: a rope tied to it makes it pulse, then fly off along `fly`, carrying
        what hangs on the rope until it lets go."""
        at = [at[0], float(h.get("height", 3.0)), at[2]]
        fly = h.get("fly", [0, 1, 0])
        shows = self.take_prompt("drone")
        drone = {"type": "Drone", "flyOffTween": ref(prefix + "prepare"), "floatingModel": ref(prefix + "model"),
                 "flyOffDirection": fly, "flyOffDuration": float(h.get("carry", 3.0)),
                 "flyOffMaxSpeed": float(h.get("speed", 4.0)), "flyOffAcceleration": 3.0}
        if shows:
            drone["tutorial"] = ref(prefix + "prompt")
        body = obj("Model", id=prefix + "model", components=[{"type": "SphereCollider", "radius": 0.5}],
                   children=[model("Body", "Sphere", self.mat("drone"), scale=[0.9, 0.5, 0.9]),
                             model("Arms", "RoundedBox", self.mat("metal"), [0.0, 0.2, 0.0], scale=[1.2, 0.08, 0.14]),
                             model("Rotor L", "BevelCylinder", self.mat("metal"), [-0.6, 0.25, 0.0], scale=[0.5, 0.03, 0.5]),
                             model("Rotor R", "BevelCylinder", self.mat("metal"), [0.6, 0.25, 0.0], scale=[0.5, 0.03, 0.5])])
        children = [body] + ([self.prompt(prefix, 1.2)] if shows else [])
        fly_vec = vec(fly)
        if abs(sum(c * c for c in fly_vec) - 1.0) > 1e-3:
            raise ValueError(f"level {self.number}: drone direction {fly} is not a unit vector")
        return obj("Drone", at, [0, yaw, 0], components=[
            drone, runner(prefix + "prepare", prefix + "model", 0.5, scale_module([0.3, 0.3, 0.3]), ping_pong=True)],
                   children=children)

    def make_lever(self, prefix, h, at, yaw):
        """A lever on a stand and the walls it moves: a rope tied to it pulls it, every wall runs
        its move (a wall out and back, a trapdoor down), then the lever springs back and lets the
        rope go."""
        shows = self.take_prompt("lever")
        walls, wall_refs = [], []
        for i, w in enumerate(h["walls"]):
            wid = f"{prefix}wall{i}"
            seconds = float(w.get("seconds", 1.5 if "trapdoor" in w else 3.0))
            if "trapdoor" in w:
                # A band of the floor across the arena that drops away for good: a robot hanging
                # on the lever's rope falls through once the lever lets go.
                z0, z1 = (float(v) for v in w["trapdoor"])
                position, size, move = [0.0, -0.5, (z0 + z1) / 2], [self.width, 1.0, z1 - z0], [0.0, -8.0, 0.0]
            else:
                wx, wz = w["at"]
                size = w.get("size", [3.0, 2.0, 0.4])
                position, move = [float(wx), float(w.get("height", size[1] / 2)), float(wz)], w["move"]
            walls.append(block(f"Moving Wall {i + 1}", position, size, self.mat(w.get("look", "panel")),
                               mesh="Box" if "trapdoor" in w else "RoundedBox", id=wid + "Object", extra_components=[
                                   {"type": "MovingWall", "id": wid, "tweenRunner": ref(wid + "Run")},
                                   runner(wid + "Run", wid + "Object", seconds, position_module(move),
                                          ping_pong="trapdoor" not in w)]))
            wall_refs.append(ref(wid))
        lever = {"type": "ActivateLever", "retract": True, "pressTween": ref(prefix + "press"),
                 "expandTween": ref(prefix + "expand"), "activatable": wall_refs}
        if shows:
            lever["tutorial"] = ref(prefix + "prompt")
        handle = obj("Handle", [0.0, 1.0, 0.0], [0.0, 0.0, 20.0], id=prefix + "handle",
                     children=[model("Stick", "BevelCylinder", self.mat("metal"), [0.0, 0.4, 0.0], scale=[0.12, 0.4, 0.12]),
                               model("Knob", "Sphere", self.mat("prompt"), [0.0, 0.85, 0.0], scale=[0.3, 0.3, 0.3])])
        stand = obj("Lever", at, [0, float(yaw), 0], id=prefix + "lever", components=[
            lever, {"type": "BoxCollider", "center": [0.0, 1.0, 0.0], "size": [0.6, 2.0, 0.6]},
            runner(prefix + "press", prefix + "handle", 0.2, rotation_module([0, 0, -40])),
            runner(prefix + "expand", prefix + "handle", 0.2, rotation_module([0, 0, 20]))],
                    children=[model("Base", "RoundedBox", self.mat("metal"), [0.0, 0.5, 0.0], scale=[0.7, 1.0, 0.7]), handle]
                    + ([self.prompt(prefix, 2.6)] if shows else []))
        return obj("Gate", children=[stand, *walls])

    def make_post(self, prefix, h, at, yaw):
        """A pillar to tie ropes to, often standing out beyond the arena's edge over the drop."""
        tall = float(h.get("tall", 3.0))
        base = float(h.get("base", -8.0))
        length = tall - base
        return block("Post", [at[0], base + length / 2, at[2]], [0.5, length, 0.5], self.mat("wall"))


# How each material role shines: (glossiness 0..1, highlight colour). Painted and natural
# surfaces stay matte, metal and blades catch the sun; an environment's `shine` overrides a role.
SHINE = {"floor": (0.15, 0.06), "trim": (0.3, 0.12), "ground": (0.1, 0.04), "wall": (0.2, 0.08),
         "metal": (0.75, 0.55), "blade": (0.85, 0.8), "panel": (0.45, 0.25), "drone": (0.6, 0.4),
         "prompt": (0.3, 0.1)}
MATTE = (0.15, 0.05)


def material(role, rgb, e):
    """A lit material of the environment: its colour and how it shines."""
    gloss, spec = e.get("shine", {}).get(role, SHINE.get(role, MATTE))
    return {"type": "Material", "shader": "Lit",
            "colors": {"_Color": color(rgb), "_SpecColor": color([spec, spec, spec])},
            "floats": {"_Glossiness": float(gloss)}}


# The A/B tests model's member that names the colour scheme in use (the A/B value `color_scheme`).
AB_MODEL = "models/ABTestsModel.json"
AB_SCHEME_MEMBER = "ColorScheme"
# Alternative colour schemes of every environment: name, and what each channel of a colour keeps.
ALTERNATIVE_SCHEMES = {"Night": (0.45, 0.5, 0.75)}


def environment_scene(name, e, scheme_member):
    """An environment: the sun and its shadows, the sky gradient and the fog, the camera, a
    ground far below the arenas and props around them. The arenas bring their own floors."""
    s = e["light"]
    settings = {"ambientColor": color(s["ambient"]), "skyColor": color(s["sky"]), "skyZenithColor": color(s["zenith"])}
    if s.get("fog"):
        # Far things fade into the sky's horizon, so the arena's end meets the sky without a seam.
        settings.update({"fog": True, "fogMode": "Linear", "fogColor": color(s["sky"]),
                         "fogStartDistance": float(s.get("fogStart", 20)), "fogEndDistance": float(s.get("fogEnd", 60))})
    mats = {role: f"models/materials/{name}/{role.capitalize()}.json" for role in e["materials"]}
    children = [
        obj("Camera", [0.0, 4.2, -4.5], [22.0, 0.0, 0.0], components=[{"type": "Camera", "fieldOfView": 60, "clearFlags": "Skybox"}]),
        # The view follows the player's camera rig, so a drag on the aim panel turns what the gun fires along.
        obj("View", components=[{"type": "VirtualCamera"}, {"type": "PlayerCameraLink"}]),
        obj("Sun", rotation=s["sunAngle"], components=[{"type": "Light", "color": color(s["sun"]), "intensity": float(s["intensity"]),
                                                          "shadowStrength": float(s["shadow"])}]),
        model("Ground", "Plane", mats["ground"], [0.0, -12.0, 40.0], scale=[14.0, 1.0, 14.0]),
    ]
    for i, prop in enumerate(e["props"]):
        children.append(model(f"{prop['mesh']} {i + 1}", prop["mesh"], mats[prop["look"]], prop["at"],
                              prop.get("rotation"), prop.get("scale", [1, 1, 1])))
    alternatives = [{"name": alt, "scheme": scheme_path(name, alt)} for alt in ALTERNATIVE_SCHEMES]
    components = [{"type": "ColorSchemesManager", "scheme": scheme_path(name), "alternatives": alternatives,
                   "schemeName": {"guid": scheme_member}},
                  {"type": "EnvironmentSettings", "settings": settings}]
    return {"objects": [obj(name, components=components, children=children)]}, mats


def scheme_path(environment, alternative=""):
    return f"schemes/environments/{environment}{alternative}.json"


def color_scheme(name, e, mats, alternative=""):
    """The environment's colour scheme: the colour of each of its materials, or of an alternative."""
    def tinted(rgb):
        if not alternative:
            return rgb
        return [round(c * k, 3) for c, k in zip(vec(rgb), ALTERNATIVE_SCHEMES[alternative])]

    overrides = [{"material": {"path": mats[role]},
                  "overrides": [{"type": "ColorOverride", "shaderPropertyPath": "_Color",
                                 "value": {**color(tinted(rgb)), "a": 1.0}}]}
                 for role, rgb in e["materials"].items()]
    return {"type": "ColorScheme", "guid": guid("scheme", name + alternative), "name": name + alternative,
            "materialOverrides": overrides}


def handle(name, build_path, passage=None, environment=None):
    h = {"type": "SceneHandle", "guid": guid("handle", name), "name": name,
         "handleGuid": {"guid": guid("scene", name), "userDefinedId": "NO_ID", "usingUserDefinedId": False},
         "buildPath": build_path, "buildHasRefernece": True}
    if passage:
        h["passages"] = [{"type": "SceneHandlePassage", "guid": passage, "name": "Entry"}]
    if environment:
        h["environment"] = f"graphs/handles/{environment}.json"
    return h


def generate():
    """Answers {path relative to content/: text} for every file the descriptions make."""
    out = {}

    def put(path, data):
        out[path] = json.dumps(data, indent=2) + "\n"

    environments = json.loads((LEVELS / "environments.json").read_text())
    palettes = {}
    ab_members = {m["name"]: m["guid"] for m in json.loads((CONTENT / AB_MODEL).read_text())["members"]}
    if AB_SCHEME_MEMBER not in ab_members:
        raise ValueError(f"{AB_MODEL} has no member {AB_SCHEME_MEMBER}")
    for name, e in environments.items():
        scene, mats = environment_scene(name, e, ab_members[AB_SCHEME_MEMBER])
        put(f"environments/{name}.json", scene)
        for role, rgb in e["materials"].items():
            put(mats[role], material(role, rgb, e))
        put(scheme_path(name), color_scheme(name, e, mats))
        for alternative in ALTERNATIVE_SCHEMES:
            put(scheme_path(name, alternative), color_scheme(name, e, mats, alternative))
        palettes[name] = mats
        put(f"graphs/handles/{name}.json", handle(name, f"environments/{name}.json"))

    model = json.loads((CONTENT / LEVEL_MODEL).read_text())
    members = {m["name"]: m["guid"] for m in model["members"]}
    missing = [m for m in LEVEL_MODEL_FIELDS.values() if m not in members]
    if missing:
        raise ValueError(f"{LEVEL_MODEL} has no member {', '.join(missing)}")
    files = sorted(LEVELS.glob("Level*.json"))
    if not files:
        raise ValueError("no level descriptions in levels/")
    nodes, build = [], []
    for number, path in enumerate(files, start=1):
        d = json.loads(path.read_text())
        if path.stem != f"Level{number:02d}":
            raise ValueError(f"{path.name}: levels are numbered Level01, Level02, ... without gaps")
        env = d["environment"]
        if env not in palettes:
            raise ValueError(f"{path.name}: unknown environment {env!r}")
        scene_name = f"Level{number:02d}"
        put(f"scenes/{scene_name}.json", LevelBuilder(number, d, palettes[env], members).build())
        passage = guid("passage", scene_name)
        put(f"graphs/handles/{scene_name}.json", handle(scene_name, f"scenes/{scene_name}.json", passage, env))
        nodes.append((scene_name, passage))
        build += [f"scenes/{scene_name}.json"]
    build += [f"environments/{name}.json" for name in environments]

    graph_nodes = []
    for i, (scene_name, passage) in enumerate(nodes):
        following = nodes[(i + 1) % len(nodes)][1]
        graph_nodes.append({"sceneHandle": f"graphs/handles/{scene_name}.json",
                            "connections": [{"from": {"guid": passage}, "to": {"guid": following}}]})
    put("graphs/Levels.json", {"type": "WorldGraph", "guid": guid("graph", "Levels"), "name": "Levels",
                               "entryNode": {"connection": {"guid": nodes[0][1]}}, "nodes": graph_nodes})

    progression = json.loads((CONTENT / "graphs/LevelProgression.json").read_text())
    progression["worldGraph"] = "graphs/Levels.json"
    put("graphs/LevelProgression.json", progression)

    build_list = json.loads((CONTENT / "build.json").read_text())
    kept = [s for s in build_list["scenes"] if s not in build and not s.startswith("scenes/Level")
            and not any(s == f"environments/{n}.json" for n in environments)]
    # The boot scene stays first; the generated scenes follow the scenes written by hand.
    build_list["scenes"] = kept + build
    put("build.json", build_list)
    return out


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--check", action="store_true", help="write nothing; fail when a file differs")
    args = parser.parse_args()
    try:
        files = generate()
    except (ValueError, KeyError) as error:
        print(f"generate_levels: {error}", file=sys.stderr)
        return 2
    stale = []
    for rel, text in sorted(files.items()):
        target = CONTENT / rel
        current = target.read_text() if target.exists() else None
        if current == text:
            continue
        stale.append(rel)
        if not args.check:
            target.parent.mkdir(parents=True, exist_ok=True)
            target.write_text(text)
    if args.check and stale:
        print("generate_levels: out of date, run scripts/generate_levels.py: " + ", ".join(stale), file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
