#!/usr/bin/env python3
"""Writes the meshes the game is drawn with: a unit box (flat faces), a sphere of unit
diameter, a cylinder 2 m tall and 1 m wide along Y, a 10 m floor plane, and the shaped ones the
models are built from: a unit box with rounded edges, and in the cylinder's frame (so a model's
transform can take any of them) a cylinder with bevelled caps, a cone for spikes and a saw blade
with teeth. Run it from anywhere; it rewrites the .json files next to it. `--check` writes
nothing and fails when a committed file differs from what it makes."""
import json
import math
import pathlib
import sys

HERE = pathlib.Path(__file__).resolve().parent
OUTPUT = {}


def rounded(values):
    return [round(v, 5) for v in values]


def write(name, vertices, normals, triangles):
    mesh = {
        "type": "Mesh",
        "vertices": [rounded(v) for v in vertices],
        "normals": [rounded(n) for n in normals],
        "triangles": triangles,
    }
    OUTPUT[name] = json.dumps(mesh, separators=(",", ":")) + "\n"


def box():
    vertices, normals, triangles = [], [], []
    for axis in range(3):
        for sign in (1.0, -1.0):
            n = [0.0, 0.0, 0.0]
            n[axis] = sign
            u = [0.0, 0.0, 0.0]
            v = [0.0, 0.0, 0.0]
            u[(axis + 1) % 3] = 0.5
            v[(axis + 2) % 3] = 0.5 * sign
            base = len(vertices)
            for su, sv in ((-1, -1), (1, -1), (1, 1), (-1, 1)):
                vertices.append([n[i] * 0.5 + u[i] * su + v[i] * sv for i in range(3)])
                normals.append(n)
            triangles += [base, base + 1, base + 2, base, base + 2, base + 3]
    write("Box", vertices, normals, triangles)


def sphere(rings=12, segments=20):
    vertices, normals, triangles = [], [], []
    for r in range(rings + 1):
        theta = math.pi * r / rings
        for s in range(segments + 1):
            phi = 2 * math.pi * s / segments
            n = [math.sin(theta) * math.cos(phi), math.cos(theta), math.sin(theta) * math.sin(phi)]
            vertices.append([c * 0.5 for c in n])
            normals.append(n)
    for r in range(rings):
        for s in range(segments):
            a = r * (segments + 1) + s
            b = a + segments + 1
            triangles += [a, a + 1, b, a + 1, b + 1, b]
    write("Sphere", vertices, normals, triangles)


def cylinder(segments=20):
    vertices, normals, triangles = [], [], []
    for s in range(segments + 1):
        phi = 2 * math.pi * s / segments
        n = [math.cos(phi), 0.0, math.sin(phi)]
        for y in (-1.0, 1.0):
            vertices.append([n[0] * 0.5, y, n[2] * 0.5])
            normals.append(n)
    for s in range(segments):
        a = 2 * s
        triangles += [a, a + 1, a + 2, a + 1, a + 3, a + 2]
    for y in (-1.0, 1.0):
        centre = len(vertices)
        vertices.append([0.0, y, 0.0])
        normals.append([0.0, y, 0.0])
        for s in range(segments + 1):
            phi = 2 * math.pi * s / segments
            vertices.append([math.cos(phi) * 0.5, y, math.sin(phi) * 0.5])
            normals.append([0.0, y, 0.0])
        for s in range(segments):
            triangles += [centre, centre + 1 + s, centre + 2 + s]
    write("Cylinder", vertices, normals, triangles)


def plane():
    vertices = [[-5.0, 0.0, -5.0], [5.0, 0.0, -5.0], [5.0, 0.0, 5.0], [-5.0, 0.0, 5.0]]
    write("Plane", vertices, [[0.0, 1.0, 0.0]] * 4, [0, 2, 1, 0, 3, 2])


def normalised(v):
    length = math.sqrt(sum(c * c for c in v))
    return [c / length for c in v]


def rounded_box(radius=0.12, steps=4):
    """A unit box whose edges and corners are quarter rounds of `radius`: each face is a grid
    whose points are pushed out from the inner box along their own normals, so the rounds meet
    the flat faces without a crease."""
    inner = 0.5 - radius
    # Grid coordinates along one axis: equal angles over each round, nothing in between.
    ts = [-inner - radius * math.tan(math.radians(45.0 * (steps - k) / steps)) for k in range(steps + 1)]
    ts += [-t for t in reversed(ts)]
    vertices, normals, triangles = [], [], []
    n = len(ts)
    for axis in range(3):
        for sign in (1.0, -1.0):
            a, b = (axis + 1) % 3, (axis + 2) % 3
            base = len(vertices)
            for i in range(n):
                for j in range(n):
                    p = [0.0, 0.0, 0.0]
                    p[axis], p[a], p[b] = 0.5 * sign, ts[i], ts[j] * sign
                    core = [max(-inner, min(inner, c)) for c in p]
                    d = normalised([p[k] - core[k] for k in range(3)])
                    vertices.append([core[k] + d[k] * radius for k in range(3)])
                    normals.append(d)
            for i in range(n - 1):
                for j in range(n - 1):
                    v = base + i * n + j
                    triangles += [v, v + n, v + n + 1, v, v + n + 1, v + 1]
    write("RoundedBox", vertices, normals, triangles)


def lathe(name, profile, segments):
    """Turns a profile of (radius, y, normal radius, normal y) rings about Y; consecutive rings
    are joined, and a ring repeated with a new normal makes a hard edge."""
    vertices, normals, triangles = [], [], []
    for radius, y, nr, ny in profile:
        for s in range(segments + 1):
            phi = 2 * math.pi * s / segments
            c, sn = math.cos(phi), math.sin(phi)
            vertices.append([radius * c, y, radius * sn])
            normals.append(normalised([nr * c, ny, nr * sn]))
    ring = segments + 1
    for k in range(len(profile) - 1):
        if profile[k][:2] == profile[k + 1][:2]:
            continue  # the same ring again: only its normal changes
        for s in range(segments):
            a = k * ring + s
            b = a + ring
            triangles += [a, b, a + 1, a + 1, b, b + 1]
    write(name, vertices, normals, triangles)


def bevel_cylinder(bevel=0.08, steps=3, segments=24):
    """The cylinder's size with its cap edges rounded off, the caps flat."""
    profile = [(0.0, -1.0, 0.0, -1.0), (0.5 - bevel, -1.0, 0.0, -1.0)]
    for k in range(steps + 1):
        a = math.radians(90.0 * k / steps)
        profile.append((0.5 - bevel + bevel * math.sin(a), -1.0 + bevel - bevel * math.cos(a), math.sin(a), -math.cos(a)))
    for k in range(steps + 1):
        a = math.radians(90.0 * k / steps)
        profile.append((0.5 - bevel + bevel * math.cos(a), 1.0 - bevel + bevel * math.sin(a), math.cos(a), math.sin(a)))
    profile += [(0.5 - bevel, 1.0, 0.0, 1.0), (0.0, 1.0, 0.0, 1.0)]
    lathe("BevelCylinder", profile, segments)


def spike(segments=16):
    """A cone in the cylinder's frame: a 1 m base at y = -1, the point at y = 1."""
    side = normalised([2.0, 0.5])
    profile = [(0.0, -1.0, 0.0, -1.0), (0.5, -1.0, 0.0, -1.0), (0.5, -1.0, side[0], side[1]),
               (0.0, 1.0, side[0], side[1])]
    lathe("Spike", profile, segments)


def saw_blade(teeth=18, root=0.42, hub=0.12):
    """A flat disc whose rim is a ring of hooked teeth, in the cylinder's frame (1 m across,
    faces at y = -1 and 1). Each tooth climbs slowly to its point and drops sheer behind it, so
    a turning blade shows which way it goes; a raised boss marks the hub."""
    outline = []
    for t in range(teeth):
        start = 2 * math.pi * t / teeth
        step = 2 * math.pi / teeth
        outline.append((root, start))
        outline.append((0.5 - 0.035, start + step * 0.55))
        outline.append((0.5, start + step * 0.8))
        outline.append((root + 0.01, start + step * 0.84))
    points = [[r * math.cos(a), r * math.sin(a)] for r, a in outline]
    vertices, normals, triangles = [], [], []
    for y in (-1.0, 1.0):
        centre = len(vertices)
        vertices.append([0.0, y, 0.0])
        normals.append([0.0, y, 0.0])
        for x, z in points:
            vertices.append([x, y, z])
            normals.append([0.0, y, 0.0])
        count = len(points)
        for i in range(count):
            a, b = centre + 1 + i, centre + 1 + (i + 1) % count
            triangles += [centre, b, a] if y > 0 else [centre, a, b]
    # The rim: one flat quad per outline edge.
    for i in range(len(points)):
        (x0, z0), (x1, z1) = points[i], points[(i + 1) % len(points)]
        n = normalised([z1 - z0, 0.0, -(x1 - x0)])
        base = len(vertices)
        for x, z, y in ((x0, z0, -1.0), (x1, z1, -1.0), (x1, z1, 1.0), (x0, z0, 1.0)):
            vertices.append([x, y, z])
            normals.append(n)
        triangles += [base, base + 2, base + 1, base, base + 3, base + 2]
    write("SawBlade", vertices, normals, triangles)


def main(argv):
    box()
    sphere()
    cylinder()
    plane()
    rounded_box()
    bevel_cylinder()
    saw_blade()
    spike()
    if "--check" in argv:
        stale = [name for name, text in OUTPUT.items()
                 if not (HERE / f"{name}.json").exists() or (HERE / f"{name}.json").read_text() != text]
        for name in stale:
            print(f"content/models/meshes/{name}.json is stale: run content/models/meshes/generate.py")
        return 1 if stale else 0
    for name, text in OUTPUT.items():
        (HERE / f"{name}.json").write_text(text)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
