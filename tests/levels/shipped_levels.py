#!/usr/bin/env python3
"""Prints the shipped world graph's playable levels in play order, one line each:
number, scene path, environment path.

Usage: shipped_levels.py CONTENT_DIR

The order follows the level-progression manager's graph from its entry passage along each
node's first connection, as the game walks it; a level is playable when its scene holds a
sections manager (the test arenas do not) and some scene of the build holds the aim panel that
a player's pointer reaches (else nothing is playable). The numbers are those of `tether --level`."""
import json
import sys
from pathlib import Path


def load(content, path):
    return json.loads((content / path).read_text())


def walk(content):
    settings = load(content, "settings/WorldGraph.json")
    manager = load(content, settings["managers"][0])
    graph = load(content, manager["worldGraph"])
    by_passage = {}
    for node in graph["nodes"]:
        handle = load(content, node["sceneHandle"])
        for passage in handle.get("passages", []):
            by_passage[passage["guid"]] = (node, handle)
    passage = graph["entryNode"]["connection"]["guid"]
    seen = set()
    while passage in by_passage and passage not in seen:
        seen.add(passage)
        node, handle = by_passage[passage]
        yield handle
        connections = node.get("connections", [])
        if not connections:
            return
        passage = connections[0]["to"]["guid"]


def has_aim_panel(content):
    build = load(content, "build.json")
    return any('"AimInputPanel"' in (content / scene).read_text() for scene in build["scenes"])


def main():
    content = Path(sys.argv[1])
    if not has_aim_panel(content):
        print("# no scene of the build holds an aim panel: no level is playable", file=sys.stderr)
        return
    for number, handle in enumerate(walk(content), start=1):
        scene = handle["buildPath"]
        environment = handle.get("environment", "")
        if environment:
            environment = load(content, environment).get("buildPath", environment)
        if '"SectionsManager"' in (content / scene).read_text():
            print(number, scene, environment)
        else:
            print(f"# {number} {scene}: no sections manager, not playable", file=sys.stderr)


if __name__ == "__main__":
    main()
