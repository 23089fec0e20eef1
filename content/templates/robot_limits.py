"""Break limits of the robots' joints, read by generate_robot.py.

DISMEMBERING is CharacterDismembering's rope-count table: entry n holds for n finished ropes on
the robot (the last entry for more). HEAD_BONE_FORCE holds the head while a rope is on it.
Forces are for a robot of scale 1; a larger robot's are multiplied by its x scale at run time.

Measured with bench/game/characters/RobotJointForces.cpp (robot_joint_forces), which plays the
trials of tests/game/characters/RobotTrials.h on the shipped robot in its ragdoll, in newtons.
What the robot does on its own, with a finished rope on it that holds without pulling (the peak
over every such trial; the heavy robot's, at scale 1.35, in brackets):

    hips (upper legs)  2887 (2203)  landing from a 2 m ledge (walking: 840)
    knees (lower legs) 1718 (2593)  pushed off a 1.5 m ledge
    feet               1376 (2240)  landing from a 2 m ledge
    spine, chest       1798 (2122)  landing from a 2 m ledge
    arms                548  (699)  toppled onto the floor; turning 180 degrees: 401 (621),
                                    the hips at the rig's 12 rad/s cap (476 at 30 rad/s)
    head                250  (322)  pushed off a 1.5 m ledge with the rope on it
    torque               50   (54)  a hip

A finished rope (templates/Rope.json: short, stiff, pulling fully within a quarter of a
second) drags a standing robot to where it is tied. On the roped bone's joint, peak (held for
five frames), standard (heavy):

    forearm, post 8 m away      2574 (2771)   15 m: 4765 (5379)
    lower leg, post 10 m away   3424 (3393)
    head, post 8 m away         3019 (2961)
    chest, saw 6 m away         1549 (1407)   dragged onto the blade: dead within 4 s (heavy: 7 s)

Each limit sits between the two, about one and a half times the robot's own peak or more and
below what a rope from a far post puts on its roped limb; the bone nearer the body holds more
than the one below it, so the roped bone is the one that goes. The heavy robot's limits are
1.35 times these: its arm and head still come off at 8 m, its knee (3240) about holds at 10 m."""

INFINITE = {"breakForce": "Infinity", "breakTorque": "Infinity"}

TORQUE = 120
ROPED = {
    "defaultConfig": {"breakForce": 2600, "breakTorque": TORQUE},  # hips, spine, chest
    "overrides": [
        {"forBones": ["LeftUpperLeg", "RightUpperLeg"], "config": {"breakForce": 4000, "breakTorque": TORQUE}},
        {"forBones": ["LeftLowerLeg", "RightLowerLeg"], "config": {"breakForce": 2400, "breakTorque": TORQUE}},
        {"forBones": ["LeftFoot", "RightFoot"], "config": {"breakForce": 2600, "breakTorque": TORQUE}},
        {"forBones": ["LeftUpperArm", "RightUpperArm"], "config": {"breakForce": 1600, "breakTorque": TORQUE}},
        {"forBones": ["LeftLowerArm", "RightLowerArm"], "config": {"breakForce": 1000, "breakTorque": TORQUE}},
        {"forBones": ["Head"], "config": {"breakForce": 1500, "breakTorque": TORQUE}},  # a rope on it: HEAD_BONE_FORCE
    ],
}

# No rope: the robot cannot lose a limb. One finished rope or more: the measured limits.
DISMEMBERING = [
    {"defaultConfig": INFINITE},
    ROPED,
]

HEAD_BONE_FORCE = {"breakForce": 800, "breakTorque": TORQUE}


if __name__ == "__main__":
    # The table for the tests and the measuring tool, which load it the way the template does:
    # robot_limits.py OUT.json
    import json
    import pathlib
    import sys

    table = {"ropesCountToConfig": DISMEMBERING, "headBoneForce": HEAD_BONE_FORCE}
    pathlib.Path(sys.argv[1]).write_text(json.dumps(table, indent=1) + "\n")
