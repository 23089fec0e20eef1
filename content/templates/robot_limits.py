"""Break limits of the robots' joints, read by generate_robot.py.

DISMEMBERING is CharacterDismembering's rope-count table: entry n holds for n finished ropes on
the robot (the last entry for more). HEAD_BONE_FORCE holds the head while a rope is on it.
Forces are for a robot of scale 1; a larger robot's are multiplied by its x scale at run time.

Measured with bench/game/characters/RobotJointForces.cpp (robot_joint_forces), which plays the
trials of tests/game/characters/RobotTrials.h with a finished rope on the robot: the peak joint
force of each bone group over everything the robot does on its own, in newtons:

    legs and feet   2965  right hip landing from a 2 m ledge (walking: 840, turning: 520)
    spine, chest    1635  spine landing from a 2 m ledge (walking: 550)
    arms             590  left elbow landing from a 1 m ledge (turning 180 degrees: 447,
                          the hips spinning at the 30 rad/s cap; walking: 90)
    head             209  landing from a 2 m ledge; 203 with the rope on it, pushed off 1.5 m
    torque            78  right hip, 2 m ledge; the joints report no drive torque, only what the
                          locked anchor carries

Roped mid-walk, when the kinematic walker hands the body to the ragdoll: legs 930, arms 241.

Each limit is about one and a half times its group's peak. The finished rope pulls far less than
that: about 20 N per metre between its ends (its attraction springs), 187 N on the tied forearm
with the post 8 m away, 317 N at 15 m, 171 N on the head at 8 m, and it drags the 57 kg robot
less than 2 m in 5 s (0.6 m toward a saw 6 m away). So no limit can let a single rope within the
gun's reach tear off a limb while a fall leaves it on: a fall loads every joint with several
times the robot's weight. These limits keep the robot whole through its own motions; a rope
tears the forearm off from about 50 m (1067 N at 60 m). Tearing limbs at play distances needs a
stronger finished rope or a lighter robot, measured again with the tool."""

INFINITE = {"breakForce": "Infinity", "breakTorque": "Infinity"}

LEGS = ["LeftUpperLeg", "RightUpperLeg", "LeftLowerLeg", "RightLowerLeg", "LeftFoot", "RightFoot"]
ARMS = ["LeftUpperArm", "RightUpperArm", "LeftLowerArm", "RightLowerArm"]

TORQUE = 120
ROPED = {
    "defaultConfig": {"breakForce": 2500, "breakTorque": TORQUE},  # hips, spine, chest
    "overrides": [
        {"forBones": LEGS, "config": {"breakForce": 4500, "breakTorque": TORQUE}},
        {"forBones": ARMS, "config": {"breakForce": 900, "breakTorque": TORQUE}},
        {"forBones": ["Head"], "config": {"breakForce": 320, "breakTorque": TORQUE}},
    ],
}

# No rope: the robot cannot lose a limb. One finished rope or more: the measured limits.
DISMEMBERING = [
    {"defaultConfig": INFINITE},
    ROPED,
]

HEAD_BONE_FORCE = {"breakForce": 320, "breakTorque": TORQUE}


if __name__ == "__main__":
    # The table for the tests and the measuring tool, which load it the way the template does:
    # robot_limits.py OUT.json
    import json
    import pathlib
    import sys

    table = {"ropesCountToConfig": DISMEMBERING, "headBoneForce": HEAD_BONE_FORCE}
    pathlib.Path(sys.argv[1]).write_text(json.dumps(table, indent=1) + "\n")
