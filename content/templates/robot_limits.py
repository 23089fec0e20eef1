"""Break limits of the robots' joints, read by generate_robot.py.

DISMEMBERING is CharacterDismembering's rope-count table: entry n holds for n finished ropes on
the robot (the last entry for more). HEAD_BONE_FORCE holds the head while a rope is on it.
Forces are for a robot of scale 1; a larger robot's are multiplied by its x scale at run time."""

INFINITE = {"breakForce": "Infinity", "breakTorque": "Infinity"}
DEFAULT = {"breakForce": 500, "breakTorque": 250}

DISMEMBERING = [
    {"defaultConfig": INFINITE},
    {"defaultConfig": DEFAULT},
    {"defaultConfig": DEFAULT},
]

HEAD_BONE_FORCE = {"breakForce": 150, "breakTorque": 80}
