#!/usr/bin/env python3
"""The shipped levels against their descriptions: the committed content is what
scripts/generate_levels.py writes, the set uses every hazard and robot kind with difficulty
rising, and broken descriptions are refused with the level named."""
import copy
import json
import pathlib
import sys
import unittest

ROOT = pathlib.Path(__file__).resolve().parents[2]
sys.path.insert(0, str(ROOT / "scripts"))
import generate_levels as gen  # noqa: E402


def components(node, out):
    """Every component (and template instance) in a scene tree, depth first."""
    if isinstance(node, dict):
        if "template" in node:
            out.append({"type": "template", "path": node["template"]})
        for c in node.get("components", []):
            out.append(c)
        for child in node.get("children", []) + node.get("objects", []):
            components(child, out)
    return out


class ShippedLevels(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.files = gen.generate()
        cls.levels = {path: json.loads(text) for path, text in cls.files.items() if path.startswith("scenes/Level")}

    def test_committed_content_is_the_generators_output(self):
        stale = [rel for rel, text in self.files.items()
                 if not (gen.CONTENT / rel).exists() or (gen.CONTENT / rel).read_text() != text]
        self.assertEqual(stale, [], "run scripts/generate_levels.py and commit its output")

    def test_twenty_levels_over_three_environments_in_play_order(self):
        self.assertEqual(len(self.levels), 20)
        graph = json.loads(self.files["graphs/Levels.json"])
        handles = [json.loads(self.files[n["sceneHandle"].removeprefix("content/")]) for n in graph["nodes"]]
        self.assertEqual([h["buildPath"] for h in handles], [f"scenes/Level{i:02d}.json" for i in range(1, 21)])
        self.assertEqual(len({h["environment"] for h in handles}), 3)
        for h in handles:
            scene = json.loads(self.files[json.loads(self.files[h["environment"]])["buildPath"]])
            schemes = [c["scheme"] for c in components(scene, []) if c["type"] == "ColorSchemesManager"]
            self.assertEqual(len(schemes), 1, h["environment"])
            self.assertIn(schemes[0], self.files)
        build = json.loads(self.files["build.json"])["scenes"]
        self.assertEqual(build[0], "scenes/Boot.json")
        for h in handles:
            self.assertIn(h["buildPath"], build)

    def test_every_hazard_and_robot_kind_is_used_and_the_first_levels_teach_one_each(self):
        hazards, robots, firsts = set(), set(), {}
        for number, path in enumerate(sorted(self.levels), start=1):
            found = components(self.levels[path], [])
            kinds = {c["type"] for c in found} & {"Saw", "SpikeWall", "Fan", "Drone", "ActivateLever", "DeathWall"}
            for kind in kinds:
                firsts.setdefault(kind, number)
            hazards |= kinds
            robots |= {c["path"] for c in found if c["type"] == "template" and "Robot" in c["path"]}
            if number <= 7:
                self.assertLessEqual(len(kinds - {"DeathWall"}), 1, f"{path} teaches more than one hazard")
                self.assertLessEqual(sum(c["type"] == "template" and "Robot" in c["path"] for c in found), 3)
            # The first drone and the first lever show their prompt.
            if "Drone" in kinds and firsts["Drone"] == number or "ActivateLever" in kinds and firsts["ActivateLever"] == number:
                self.assertTrue(any(c["type"] == "WorldTargetTutorial" for c in found), path)
        self.assertEqual(hazards, {"Saw", "SpikeWall", "Fan", "Drone", "ActivateLever", "DeathWall"})
        self.assertEqual(robots, set(gen.ROBOT_TEMPLATES.values()))
        # One new hazard per level at first: no two are met for the first time in one level.
        taught = [firsts[k] for k in firsts if k != "DeathWall"]
        self.assertEqual(len(set(taught)), len(taught), firsts)

    def test_robots_per_section_rise(self):
        counts = []
        for path in sorted(gen.LEVELS.glob("Level*.json")):
            sections = json.loads(path.read_text())["sections"]
            counts.append(max(len(s["robots"]) for s in sections))
        self.assertLessEqual(max(counts[:7]), 2)
        self.assertGreaterEqual(min(counts[-3:]), 4)


class BrokenDescriptions(unittest.TestCase):
    def build(self, change):
        d = json.loads((gen.LEVELS / "Level07.json").read_text())
        change(d)
        palette = {role: "m.json" for role in ("floor", "trim", "wall", "metal", "blade", "panel", "drone", "prompt")}
        members = {m: "00000000-0000-4000-8000-000000000000" for m in gen.LEVEL_MODEL_FIELDS.values()}
        return gen.LevelBuilder(7, d, palette, members).build()

    def test_refused_with_the_level_named(self):
        cases = {
            "one section": lambda d: d.update(sections=d["sections"][:1]),
            "unknown robot": lambda d: d["sections"][0]["robots"][0].update(kind="giant"),
            "unknown hazard": lambda d: d["sections"][0]["hazards"][0].update(kind="laser"),
            "trapdoor past the edge": lambda d: d["sections"][0]["hazards"][0]["walls"][0].update(trapdoor=[5, 30]),
            "hazard out of the view's reach": lambda d: d["sections"][0]["hazards"][0].update(at=[4.5, 3]),
        }
        for name, change in cases.items():
            with self.subTest(name), self.assertRaisesRegex(ValueError, "level 7"):
                self.build(change)

    def test_a_trapdoor_splits_the_floor_around_itself(self):
        scene = self.build(lambda d: None)
        section = scene["objects"][0]["children"][0]
        floors = [c for c in section["children"] if c["name"].startswith("Floor")]
        spans = sorted((f["transform"]["position"][2] - f["components"][0]["size"][2] / 2,
                        f["transform"]["position"][2] + f["components"][0]["size"][2] / 2) for f in floors)
        self.assertEqual(spans, [(0.0, 5.0), (11.5, 14.0)])


if __name__ == "__main__":
    unittest.main()
