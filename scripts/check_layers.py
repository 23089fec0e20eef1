#!/usr/bin/env python3
"""Keeps the include layers of the source tree true.

Layers, lowest first: engine, the framework folders, game, app. A file never includes a header
of a layer above its own; a test under tests/<folder>/ keeps the layer of <folder>, and
tests/support (shared by every test, the engine's included) keeps the engine's. Inside game/,
game/roles includes no other game folder, and every other folder stands on game/roles alone: the
few includes between two of them that remain are named in GAME_STACK, and any other is reported.

Prints one line per offending include as path:line: message and exits 1 when there is any.
"""

import argparse
import re
import sys
from pathlib import Path

FRAMEWORK = ("core", "scenes", "tweening", "mvvm", "saving", "pooling", "debug", "components")
RANK = {"engine": 0, **{folder: 1 for folder in FRAMEWORK}, "game": 2, "app": 3}
LAYER_NAME = {0: "the engine", 1: "the framework", 2: "the game", 3: "the app"}
SOURCE_SUFFIXES = {".h", ".hpp", ".inl", ".cpp"}
ROLES = "roles"
# The includes between game folders, other than of game/roles, that the stack allows: (from, to).
# The player and the level spawn and hurt characters; the services (slow motion, tutorial,
# analytics, widgets) sit on top and hear the whole game; nothing else reaches across.
GAME_STACK = {("player", "characters"), ("level", "characters"),
              ("services", "characters"), ("services", "player"), ("services", "level")}

INCLUDE = re.compile(r'^\s*#\s*include\s*[<"]([^">]+)[">]')


def includes(path):
    """(line number, included path) for every #include of a project header in `path`."""
    with open(path, encoding="utf-8", errors="replace") as source:
        for number, line in enumerate(source, 1):
            match = INCLUDE.match(line)
            if match and match.group(1).split("/", 1)[0] in RANK:
                yield number, match.group(1)


def source_files(root):
    """(path relative to root, layer rank, is a test) of every scanned file."""
    for top in sorted(RANK) + ["tests"]:
        folder = root / top
        if not folder.is_dir():
            continue
        for path in sorted(folder.rglob("*")):
            if path.suffix not in SOURCE_SUFFIXES or not path.is_file():
                continue
            relative = path.relative_to(root)
            if top != "tests":
                yield relative, RANK[top], False
                continue
            # Tests keep the layer of the folder they mirror; unknown folders are not checked.
            parts = relative.parts
            mirrored = parts[1] if len(parts) > 2 else None
            if mirrored == "support":
                yield relative, RANK["engine"], True
            elif mirrored in RANK:
                yield relative, RANK[mirrored], True


def game_folder(include_or_path):
    """The folder below game/ that a path names, or None outside game/."""
    parts = Path(include_or_path).parts
    return parts[1] if len(parts) > 2 and parts[0] == "game" else None


def check(root):
    """Every violation under `root` as (path, line, message), in file order."""
    problems = []
    for relative, rank, is_test in source_files(root):
        for line, included in includes(root / relative):
            target_rank = RANK[included.split("/", 1)[0]]
            if target_rank > rank:
                problems.append((relative, line, f"{LAYER_NAME[rank]} includes {included} "
                                                 f"from {LAYER_NAME[target_rank]}, a layer above it"))
                continue
            if is_test:
                continue
            source, target = game_folder(relative), game_folder(included)
            if source is None or target is None or source == target:
                continue
            if source == ROLES:
                problems.append((relative, line, f"game/{ROLES} includes {included}: roles sit below "
                                                 "every other game folder"))
                continue
            if target != ROLES and (source, target) not in GAME_STACK:
                problems.append((relative, line, f"game/{source} includes {included}: game/{source} stands "
                                                 f"on game/{ROLES}; put what it needs on a role there"))
    return sorted(problems, key=lambda p: (str(p[0]), p[1]))


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n", 1)[0])
    parser.add_argument("--root", type=Path, default=Path(__file__).resolve().parent.parent,
                        help="the source tree to check (default: this repository)")
    args = parser.parse_args(argv)
    problems = check(args.root)
    for relative, line, message in problems:
        print(f"{relative.as_posix()}:{line}: {message}")
    if problems:
        print(f"{len(problems)} include(s) break the layers", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
