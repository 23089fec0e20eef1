#!/usr/bin/env python3
"""scripts/check_layers.py on small trees, each with one deliberately bad include or none."""

import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

SCRIPT = Path(__file__).resolve().parents[2] / "scripts" / "check_layers.py"

# A tree that keeps every rule: roles at the bottom of game/, the player and the level on the
# characters and the roles.
CLEAN = {
    "engine/core/Object.h": "#pragma once\n#include <vector>\n",
    "core/Pool.h": '#include "engine/core/Object.h"\n',
    "game/roles/IAgent.h": '#include "engine/core/Object.h"\n#include "core/Pool.h"\n',
    "game/characters/Robot.h": '#include "game/roles/IAgent.h"\n',
    "game/player/Rope.cpp": '#include "game/characters/Robot.h"\n#include "game/roles/IAgent.h"\n',
    "game/level/Saw.cpp": '#include "game/roles/IAgent.h"\n#include "game/characters/Robot.h"\n',
    "app/main.cpp": '#include "game/level/Saw.cpp"\n',
    "tests/engine/ObjectTest.cpp": '#include "engine/core/Object.h"\n#include "tests/support/Fixture.h"\n',
    "tests/support/Fixture.h": '#include "engine/core/Object.h"\n',
    "tests/game/RopeTest.cpp": '#include "game/level/Saw.cpp"\n',
}


def run(extra):
    """Exit status and printed lines of the check on CLEAN with `extra` files added or replaced."""
    with tempfile.TemporaryDirectory() as root:
        for relative, text in {**CLEAN, **extra}.items():
            path = Path(root) / relative
            path.parent.mkdir(parents=True, exist_ok=True)
            path.write_text(text)
        done = subprocess.run([sys.executable, str(SCRIPT), "--root", root], capture_output=True, text=True)
        return done.returncode, done.stdout.splitlines()


class CheckLayersTest(unittest.TestCase):
    def test_a_clean_tree_passes(self):
        self.assertEqual(run({}), (0, []))

    def test_each_bad_include_is_named_by_file_and_line(self):
        cases = [
            ("engine includes the framework", {"engine/core/Bad.h": '#pragma once\n#include "core/Pool.h"\n'},
             ["engine/core/Bad.h:2:"]),
            ("engine includes the game", {"engine/core/Bad.cpp": '\n\n#include "game/roles/IAgent.h"\n'},
             ["engine/core/Bad.cpp:3:"]),
            ("the framework includes the game", {"core/Bad.h": '# include <game/player/Rope.cpp>\n'},
             ["core/Bad.h:1:"]),
            ("the game includes the app", {"game/roles/Bad.h": '#include "app/main.cpp"\n'}, ["game/roles/Bad.h:1:"]),
            ("roles include a game folder", {"game/roles/Bad.h": '#include "game/characters/Robot.h"\n'},
             ["game/roles/Bad.h:1:"]),
            ("an engine test includes the framework", {"tests/engine/Bad.cpp": '#include "core/Pool.h"\n'},
             ["tests/engine/Bad.cpp:1:"]),
            ("shared test support includes the game", {"tests/support/Bad.h": '#include "game/roles/IAgent.h"\n'},
             ["tests/support/Bad.h:1:"]),
            ("the level includes the player",
             {"game/level/Bad.cpp": '#include "game/roles/IAgent.h"\n#include "game/player/Rope.cpp"\n'},
             ["game/level/Bad.cpp:2:"]),
            # Only the include against the stack is named, not the allowed one it would close a circle with.
            ("the characters include the player",
             {"game/characters/Bad.cpp": '#include "engine/core/Object.h"\n#include "game/player/Rope.cpp"\n'},
             ["game/characters/Bad.cpp:2:"]),
            ("the characters include the level", {"game/characters/Bad.h": '#include "game/level/Saw.cpp"\n'},
             ["game/characters/Bad.h:1:"]),
            ("the player includes the level", {"game/player/Bad.h": '#include "game/level/Saw.cpp"\n'},
             ["game/player/Bad.h:1:"]),
            ("a new game folder includes another than the roles",
             {"game/menus/Bad.cpp": '#include "game/roles/IAgent.h"\n#include "game/characters/Robot.h"\n'},
             ["game/menus/Bad.cpp:2:"]),
        ]
        for name, extra, sites in cases:
            with self.subTest(name):
                status, lines = run(extra)
                self.assertEqual(status, 1)
                self.assertEqual([line.split(" ", 1)[0] for line in lines], sites)

    def test_comments_system_headers_and_unknown_folders_are_not_includes(self):
        extra = {
            "engine/core/Quiet.h": '// #include "game/roles/IAgent.h"\n#include <game_library/api.h>\n'
                                   '#include "bench/support/Counter.h"\n',
            "tests/unknown/Tool.cpp": '#include "app/main.cpp"\n',
        }
        self.assertEqual(run(extra), (0, []))


if __name__ == "__main__":
    unittest.main()
