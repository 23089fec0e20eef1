#!/usr/bin/env python3
"""Writes the primitive meshes the test levels are built from: a unit box (flat faces), a
sphere of unit diameter, a cylinder 2 m tall and 1 m wide along Y, and a 10 m floor plane.
Run it from anywhere; it rewrites the .json files next to it."""
import json
import math
import pathlib

HERE = pathlib.Path(__file__).resolve().parent


def rounded(values):
    return [round(v, 5) for v in values]


def write(name, vertices, normals, triangles):
    mesh = {
        "type": "Mesh",
        "vertices": [rounded(v) for v in vertices],
        "normals": [rounded(n) for n in normals],
        "triangles": triangles,
    }
    (HERE / f"{name}.json").write_text(json.dumps(mesh, separators=(",", ":")) + "\n")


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


if __name__ == "__main__":
    box()
    sphere()
    cylinder()
    plane()
