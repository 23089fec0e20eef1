#!/usr/bin/env python3
"""Runs the game on copies of its content, each broken in one place, and checks that every run
ends on its own (no crash, no hang) with an error that names the broken file and field.

    content_variants.py EXE CONTENT_DIR WORK_DIR [variant ...]
"""
import concurrent.futures
import json
import os
import shutil
import subprocess
import sys

FRAMES = 20
TIMEOUT_SECONDS = 120


def find_path(node, wanted, path=""):
    """The field path (as the loaders write it) of the first object `wanted` accepts."""
    if isinstance(node, dict):
        if wanted(node):
            return path, node
        items = node.items()
        join = lambda key: f"{path}.{key}" if path else key
    elif isinstance(node, list):
        items = enumerate(node)
        join = lambda index: f"{path}[{index}]"
    else:
        return None
    for key, child in items:
        found = find_path(child, wanted, join(key))
        if found:
            return found
    return None


def set_in(field, value):
    """An edit that sets `field` of the document's root object."""
    def edit(doc):
        parts = field.split(".")
        owner = doc
        for part in parts[:-1]:
            owner = owner[part]
        owner[parts[-1]] = value
        return field
    return edit


def set_in_first(type_name, field, value):
    """An edit that sets `field` of the first component of `type_name` in the file."""
    def edit(doc):
        path, component = find_path(doc, lambda n: n.get("type") == type_name)
        component[field] = value
        return f"{path}.{field}"
    return edit


def set_position_of_first_object(value):
    def edit(doc):
        path, obj = find_path(doc, lambda n: "components" in n and "name" in n)
        obj.setdefault("transform", {})["position"] = value
        return f"{path}.transform.position[0]"
    return edit


def remove_file(doc):
    return None


# name: (file, edit, what the error says after "<file>: <field path>: ", other texts the log holds)
VARIANTS = {
    "tween_capacity": ("settings/Tweening.json", set_in("updateCapacity", 2147483647),
                       "2147483647 is above the limit of 100000; using 500"),
    "tween_segment_size": ("settings/Tweening.json", set_in("segmentSize", 2147483647),
                           "2147483647 is above the limit of 10000; using 50"),
    "pool_capacity": ("player/RopePool.json", set_in("config.defaultCapacity", 2147483647),
                      "2147483647 is above the limit of 100000; using 10"),
    "pool_max_size": ("player/RopePool.json", set_in("config.maxSize", 2147483647),
                      "2147483647 is above the limit of 100000; using 10000"),
    "rope_segments": ("templates/Rope.json", set_in_first("Rope", "startLength", 2147483647),
                      "2147483647 is above the limit of 1000; using 10"),
    "dangling_property_guid": ("graphs/LevelProgression.json",
                               set_in("references.nextLevelGUID.property",
                                      {"guid": "00000000-0000-4000-8000-00000000dead"}),
                               "missing reference: no asset with GUID 00000000-0000-4000-8000-00000000dead",
                               # and where the empty reference is used
                               "authored as content/graphs/LevelProgression.json: references.nextLevelGUID.property: "),
    "no_world_graph_settings": ("settings/WorldGraph.json", remove_file, "not found"),
    "negative_box_size": ("scenes/Level01.json", set_in_first("BoxCollider", "size", [-40, 1, 40]),
                          "[-40,1,40] must not be negative; using [1.0,1.0,1.0]"),
    "infinite_position": ("environments/Meadow.json", set_position_of_first_object([1e39, 0, 0]),
                          "1e+39 is too large for a float"),
    "negative_mass": ("templates/Robot.json", set_in_first("Rigidbody", "mass", -1), "-1 must be above 0; using 1.0"),
}


def run_variant(name, exe, content, work):
    file, edit, says, *also = VARIANTS[name]
    folder = os.path.join(work, name)
    shutil.rmtree(folder, ignore_errors=True)
    copy = os.path.join(folder, "content")
    shutil.copytree(content, copy)
    target = os.path.join(copy, file)
    with open(target) as f:
        doc = json.load(f)
    field = edit(doc)
    if field is None:
        os.remove(target)
        expected = f"content/{file}: {says}"
    else:
        with open(target, "w") as f:
            json.dump(doc, f, indent=1)
        expected = f"content/{file}: {field}: {says}"
    command = [exe, "--headless", "--frames", str(FRAMES), "--content", copy,
               "--data-dir", os.path.join(folder, "data")]
    try:
        run = subprocess.run(command, capture_output=True, text=True, timeout=TIMEOUT_SECONDS)
    except subprocess.TimeoutExpired:
        return f"{name}: still running after {TIMEOUT_SECONDS} s"
    if run.returncode != 0:
        return f"{name}: exit status {run.returncode}\n{run.stderr[-2000:]}"
    for text in [expected, *also]:
        if text not in run.stderr:
            return f"{name}: expected the log to say\n    {text}\ngot:\n{run.stderr[-3000:]}"
    shutil.rmtree(folder, ignore_errors=True)
    return None


def main():
    exe, content, work = sys.argv[1:4]
    names = sys.argv[4:] or list(VARIANTS)
    with concurrent.futures.ThreadPoolExecutor(max_workers=3) as pool:
        failures = [f for f in pool.map(lambda n: run_variant(n, exe, content, work), names) if f]
    for failure in failures:
        print(failure, file=sys.stderr)
    print(f"{len(names) - len(failures)} of {len(names)} broken variants ran and named the file and field")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
