#!/usr/bin/env python3
"""The shaped meshes the generator writes are closed solids the renderer can draw: every edge is
shared by two triangles running opposite ways, each triangle turns its front the way its
vertices' normals point, and each shape fills the size it promises."""
import json
import math
import pathlib
import unittest

MESHES = pathlib.Path(__file__).resolve().parents[2] / "content" / "models" / "meshes"


def load(name):
    return json.loads((MESHES / f"{name}.json").read_text())


def sub(a, b):
    return [a[i] - b[i] for i in range(3)]


def cross(a, b):
    return [a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]]


def dot(a, b):
    return sum(a[i] * b[i] for i in range(3))


class ShapedMeshes(unittest.TestCase):
    # name, bounds min, bounds max
    SHAPES = [("RoundedBox", [-0.5, -0.5, -0.5], [0.5, 0.5, 0.5]),
              ("BevelCylinder", [-0.5, -1.0, -0.5], [0.5, 1.0, 0.5]),
              ("SawBlade", [-0.5, -1.0, -0.5], [0.5, 1.0, 0.5]),
              ("Spike", [-0.5, -1.0, -0.5], [0.5, 1.0, 0.5])]

    def test_closed_outward_and_sized(self):
        for name, lo, hi in self.SHAPES:
            with self.subTest(name):
                mesh = load(name)
                v, n, t = mesh["vertices"], mesh["normals"], mesh["triangles"]
                self.assertEqual(len(v), len(n))
                self.assertEqual(len(t) % 3, 0)
                for normal in n:
                    self.assertAlmostEqual(math.sqrt(dot(normal, normal)), 1.0, places=3)
                # The saw's tips need not fall on the axes.
                for axis in range(3):
                    self.assertAlmostEqual(min(p[axis] for p in v), lo[axis], delta=0.005)
                    self.assertAlmostEqual(max(p[axis] for p in v), hi[axis], delta=0.005)
                # Edges by position, since rings repeat vertices where normals change.
                key = lambda i: tuple(round(c, 4) for c in v[i])
                edges = {}
                for k in range(0, len(t), 3):
                    a, b, c = t[k:k + 3]
                    face = cross(sub(v[b], v[a]), sub(v[c], v[a]))
                    if dot(face, face) < 1e-14:
                        continue  # a sliver at a pole adds no surface
                    average = [n[a][i] + n[b][i] + n[c][i] for i in range(3)]
                    self.assertGreater(dot(face, average), 0.0, f"triangle {k // 3} faces inward")
                    for p, q in ((a, b), (b, c), (c, a)):
                        edges[(key(p), key(q))] = edges.get((key(p), key(q)), 0) + 1
                for (p, q), count in edges.items():
                    if p == q:
                        continue
                    self.assertEqual(count, 1, f"edge {p}-{q} used {count} times the same way")
                    self.assertIn((q, p), edges, f"edge {p}-{q} is open")

    def test_saw_teeth_hook_one_way(self):
        mesh = load("SawBlade")
        rim = [p for p in mesh["vertices"] if p[1] == 1.0 and math.hypot(p[0], p[2]) > 0.499]
        angles = sorted(math.atan2(p[2], p[0]) for p in rim)
        tips = sorted({round(a, 4) for a in angles})
        self.assertEqual(len(tips), 18)
        # Each tooth's outline: a long climb to the tip, then a sheer drop behind it.
        outline = [math.hypot(p[0], p[2]) for p in mesh["vertices"][1:1 + 72]]
        for tooth in range(18):
            root, shoulder, tip, back = outline[tooth * 4:tooth * 4 + 4]
            self.assertLess(root, shoulder)
            self.assertLess(shoulder, tip)
            self.assertLess(back, shoulder)


if __name__ == "__main__":
    unittest.main()
