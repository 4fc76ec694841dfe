#!/usr/bin/env python3
"""Writes the bundled sample takes: a humanoid skeleton and three motions.

    python3 samples/make_samples.py [FOLDER]

FOLDER defaults to the folder of this script. Everything is computed here
from a few smooth curves, so the files are ours and reproducible: the same
script always writes the same bytes.

Conventions of the skeleton: y points up, the figure faces +z, lengths are
in the skeleton's own units (the hip is about 16 units above the floor),
angles in degrees. Motions are sampled at 30 frames a second, the frame
time of the BVH files written from them.
"""

import math
import os
import sys

FPS = 30

# name, parent, direction, length, axis (x y z, applied in XYZ order),
# degrees of freedom with their limits (empty: the bone does not move).
BONES = [
    ("lhipjoint", "root", (0.56, -0.77, 0.31), 2.3, (0, 0, 0), []),
    ("lfemur", "lhipjoint", (0.34, -0.94, 0.0), 7.2, (0, 0, 20),
     [("rx", -160, 20), ("ry", -70, 70), ("rz", -60, 70)]),
    ("ltibia", "lfemur", (0.34, -0.94, 0.0), 7.4, (0, 0, 20), [("rx", -10, 170)]),
    ("lfoot", "ltibia", (0.1, -0.2, 0.97), 2.3, (-90, 7, 20),
     [("rx", -45, 90), ("rz", -70, 20)]),
    ("ltoes", "lfoot", (0.0, 0.0, 1.0), 1.2, (-90, 7, 20), [("rx", -90, 20)]),
    ("rhipjoint", "root", (-0.56, -0.77, 0.31), 2.3, (0, 0, 0), []),
    ("rfemur", "rhipjoint", (-0.34, -0.94, 0.0), 7.2, (0, 0, -20),
     [("rx", -160, 20), ("ry", -70, 70), ("rz", -70, 60)]),
    ("rtibia", "rfemur", (-0.34, -0.94, 0.0), 7.4, (0, 0, -20), [("rx", -10, 170)]),
    ("rfoot", "rtibia", (-0.1, -0.2, 0.97), 2.3, (-90, -7, -20),
     [("rx", -45, 90), ("rz", -20, 70)]),
    ("rtoes", "rfoot", (0.0, 0.0, 1.0), 1.2, (-90, -7, -20), [("rx", -90, 20)]),
    ("lowerback", "root", (0.0, 1.0, -0.02), 2.0, (0, 0, 0),
     [("rx", -20, 45), ("ry", -30, 30), ("rz", -30, 30)]),
    ("upperback", "lowerback", (0.0, 1.0, 0.01), 2.1, (0, 0, 0),
     [("rx", -20, 45), ("ry", -30, 30), ("rz", -30, 30)]),
    ("thorax", "upperback", (0.0, 1.0, 0.02), 2.0, (0, 0, 0),
     [("rx", -20, 45), ("ry", -30, 30), ("rz", -30, 30)]),
    ("lowerneck", "thorax", (-0.03, 1.0, 0.05), 1.6, (0, 0, 0),
     [("rx", -20, 45), ("ry", -30, 30), ("rz", -30, 30)]),
    ("upperneck", "lowerneck", (0.0, 1.0, -0.03), 1.6, (0, 0, 0),
     [("rx", -20, 45), ("ry", -30, 30), ("rz", -30, 30)]),
    ("head", "upperneck", (0.0, 1.0, -0.02), 1.7, (0, 0, 0),
     [("rx", -20, 45), ("ry", -30, 30), ("rz", -30, 30)]),
    ("lclavicle", "thorax", (0.98, 0.15, -0.1), 3.4, (0, 0, 0),
     [("ry", -20, 10), ("rz", -10, 20)]),
    ("lhumerus", "lclavicle", (1.0, 0.0, 0.0), 5.0, (0, 0, 90),
     [("rx", -90, 60), ("ry", -90, 90), ("rz", -120, 90)]),
    ("lradius", "lhumerus", (1.0, 0.0, 0.0), 3.3, (0, 0, 90), [("rx", -170, 10)]),
    ("lwrist", "lradius", (1.0, 0.0, 0.0), 1.6, (0, 0, 90), [("ry", -90, 90)]),
    ("lhand", "lwrist", (1.0, 0.0, 0.0), 0.7, (0, 0, 90), [("rx", -90, 90), ("rz", -20, 45)]),
    ("lfingers", "lhand", (1.0, 0.0, 0.0), 0.6, (0, 0, 90), []),
    ("rclavicle", "thorax", (-0.98, 0.15, -0.1), 3.4, (0, 0, 0),
     [("ry", -10, 20), ("rz", -20, 10)]),
    ("rhumerus", "rclavicle", (-1.0, 0.0, 0.0), 5.0, (0, 0, -90),
     [("rx", -90, 60), ("ry", -90, 90), ("rz", -90, 120)]),
    ("rradius", "rhumerus", (-1.0, 0.0, 0.0), 3.3, (0, 0, -90), [("rx", -170, 10)]),
    ("rwrist", "rradius", (-1.0, 0.0, 0.0), 1.6, (0, 0, -90), [("ry", -90, 90)]),
    ("rhand", "rwrist", (-1.0, 0.0, 0.0), 0.7, (0, 0, -90), [("rx", -90, 90), ("rz", -45, 20)]),
    ("rfingers", "rhand", (-1.0, 0.0, 0.0), 0.6, (0, 0, -90), []),
]

HIP_HEIGHT = 16.0
SPEED = 18.5  # walking speed, units a second: the planted foot barely slides


def number(value, decimals=4):
    """Fixed-point text without needless zeros; never "-0"."""
    text = f"{value:.{decimals}f}".rstrip("0").rstrip(".")
    return "0" if text in ("-0", "") else text


def unit(vector):
    size = math.sqrt(sum(v * v for v in vector))
    return [v / size for v in vector]


def skeleton_text():
    out = [
        "# Humanoid skeleton written by make_samples.py",
        ":version 1.10",
        ":name pellwick_humanoid",
        ":units",
        "  mass 1.0",
        "  length 0.45",
        "  angle deg",
        ":documentation",
        "  A 28-bone humanoid for the Pellwick samples; y up, facing +z.",
        "  Generated, not captured.",
        ":root",
        "   order TX TY TZ RX RY RZ",
        "   axis XYZ",
        "   position 0 0 0",
        "   orientation 0 0 0",
        ":bonedata",
    ]
    for index, (name, _, direction, length, axis, dofs) in enumerate(BONES, start=1):
        out += [
            "  begin",
            f"     id {index}",
            f"     name {name}",
            "     direction " + " ".join(number(v, 6) for v in unit(direction)),
            f"     length {number(length, 6)}",
            "     axis " + " ".join(number(v) for v in axis) + "  XYZ",
        ]
        if dofs:
            out.append("    dof " + " ".join(d[0] for d in dofs))
            for i, (_, low, high) in enumerate(dofs):
                lead = "    limits " if i == 0 else "           "
                out.append(f"{lead}({low:.1f} {high:.1f})")
        out.append("  end")
    out += [":hierarchy", "  begin"]
    # Parents in the order their first child appears: every parent is
    # listed before its own children.
    parents = []
    for _, parent, *_ in BONES:
        if parent not in parents:
            parents.append(parent)
    for parent in parents:
        children = [b[0] for b in BONES if b[1] == parent]
        out.append("    " + " ".join([parent] + children))
    out += ["  end"]
    return "\n".join(out) + "\n"


def smooth(x):
    """0 below 0, 1 above 1, an S-curve between."""
    x = min(max(x, 0.0), 1.0)
    return x * x * (3 - 2 * x)


def walk_pose(t):
    """A steady walk along +z, one stride every 1.1 seconds."""
    phase = 2 * math.pi * t / 1.1
    pose = {"root": [0.4 * math.sin(phase), HIP_HEIGHT + 0.25 * math.cos(2 * phase),
                     SPEED * t, 2.0 + math.sin(2 * phase), 4.0 * math.sin(phase),
                     2.5 * math.cos(phase)]}
    for side, offset, sign in (("l", 0.0, 1.0), ("r", math.pi, -1.0)):
        p = phase + offset
        # The thigh moves forward while sin(p) rises (swing, knee bent most
        # early in it) and back while it falls (stance, the foot planted,
        # with a small give of the knee just after the heel strikes).
        swing = max(0.0, math.cos(p + 0.4))
        loading = max(0.0, math.sin(2 * (p - math.pi / 2))) if math.sin(p) > 0 else 0.0
        pose[side + "femur"] = [-8.0 - 25.0 * math.sin(p), 3.0 * sign * math.sin(p),
                                2.0 * sign]
        pose[side + "tibia"] = [5.0 + 55.0 * swing ** 1.5 + 10.0 * loading]
        pose[side + "foot"] = [-4.0 + 12.0 * math.sin(p + 0.5), -3.0 * sign]
        pose[side + "toes"] = [-12.0 * max(0.0, math.sin(p + 2.2))]
        # Arms swing against the leg of their side, elbows slightly bent.
        pose[side + "clavicle"] = [2.0 * sign * math.sin(p), 0.0]
        pose[side + "humerus"] = [-14.0 * math.sin(p + math.pi) - 4.0, 4.0 * sign,
                                  -72.0 * sign]
        pose[side + "radius"] = [-18.0 - 10.0 * max(0.0, math.sin(p + math.pi))]
        pose[side + "wrist"] = [8.0 * sign]
        pose[side + "hand"] = [-6.0, 5.0 * sign]
    spine = [[1.5, -2.0 * math.sin(phase), -1.0 * math.cos(phase)],
             [1.0, -1.5 * math.sin(phase), -0.5 * math.cos(phase)],
             [0.5, -1.0 * math.sin(phase), 0.0]]
    for name, values in zip(("lowerback", "upperback", "thorax"), spine):
        pose[name] = values
    # The head stays level and looks ahead while the body turns.
    pose["lowerneck"] = [-3.0, 1.5 * math.sin(phase), 0.0]
    pose["upperneck"] = [-2.0, 1.5 * math.sin(phase), 0.0]
    pose["head"] = [-1.0, 1.0 * math.sin(phase), -0.5 * math.cos(2 * phase)]
    return pose


def standing_pose(t):
    """Standing still with a gentle sway; the base of the other takes."""
    sway = math.sin(2 * math.pi * t / 4.0)
    pose = {"root": [0.3 * sway, HIP_HEIGHT, 0.0, 1.0, 0.0, 0.8 * sway]}
    for side, sign in (("l", 1.0), ("r", -1.0)):
        pose[side + "femur"] = [-2.0, 0.0, 2.0 * sign - 0.8 * sway]
        pose[side + "tibia"] = [3.0]
        pose[side + "foot"] = [-1.0, -3.0 * sign]
        pose[side + "toes"] = [0.0]
        pose[side + "clavicle"] = [0.0, 0.0]
        pose[side + "humerus"] = [-3.0, 4.0 * sign, -74.0 * sign]
        pose[side + "radius"] = [-12.0]
        pose[side + "wrist"] = [6.0 * sign]
        pose[side + "hand"] = [-4.0, 4.0 * sign]
    for name in ("lowerback", "upperback", "thorax"):
        pose[name] = [1.0, 0.0, -0.5 * sway]
    for name in ("lowerneck", "upperneck", "head"):
        pose[name] = [-1.0, 0.0, 0.3 * sway]
    return pose


def wave_pose(t):
    """Standing, the right arm goes up, waves for about five seconds, comes down."""
    pose = standing_pose(t)
    lift = smooth((t - 0.5) / 1.0) * (1.0 - smooth((t - 6.8) / 1.0))
    wave = math.sin(2 * math.pi * 1.6 * (t - 1.5)) * smooth((t - 1.3) / 0.4)
    wave *= 1.0 - smooth((t - 6.5) / 0.4)
    # The arm rises to the side to about 50 degrees above level and sweeps
    # from side to side; the forearm and hand follow with a small lag.
    pose["rclavicle"] = [6.0 * lift, -10.0 * lift]
    pose["rhumerus"] = [-20.0 * lift, 4.0 - 30.0 * lift, 74.0 - 124.0 * lift + 12.0 * wave * lift]
    pose["rradius"] = [-12.0 - 38.0 * lift]
    pose["rwrist"] = [-6.0 + 20.0 * lift]
    pose["rhand"] = [-4.0 + 10.0 * lift, -4.0 + 18.0 * wave * lift]
    # The body leans away a little from the raised arm; the head turns to it.
    pose["thorax"] = [1.0, -6.0 * lift, 3.0 * lift]
    pose["head"] = [-1.0 - 4.0 * lift, -15.0 * lift, 0.0]
    return pose


def squat_pose(t):
    """Two slow squats with the arms reaching forward for balance."""
    depth = 0.5 - 0.5 * math.cos(2 * math.pi * max(0.0, t - 0.5) / 3.0) if t > 0.5 else 0.0
    pose = standing_pose(t)
    pose["root"] = [0.0, HIP_HEIGHT - 5.8 * depth, -3.0 * depth, 1.0 + 20.0 * depth, 0.0, 0.0]
    for side, sign in (("l", 1.0), ("r", -1.0)):
        pose[side + "femur"] = [-2.0 - 95.0 * depth, 4.0 * sign * depth, 2.0 * sign + 6.0 * sign * depth]
        pose[side + "tibia"] = [3.0 + 110.0 * depth]
        pose[side + "foot"] = [-1.0 - 18.0 * depth, -3.0 * sign]
        pose[side + "humerus"] = [-3.0 - 77.0 * depth, 4.0 * sign, -74.0 * sign + 64.0 * sign * depth]
        pose[side + "radius"] = [-12.0 + 8.0 * depth]
    for name in ("lowerback", "upperback", "thorax"):
        pose[name] = [1.0 + 8.0 * depth, 0.0, 0.0]
    pose["head"] = [-1.0 - 18.0 * depth, 0.0, 0.0]
    return pose


def motion_text(pose_at, frames):
    out = ["#!OML:ASF humanoid.asf", ":FULLY-SPECIFIED", ":DEGREES"]
    for frame in range(1, frames + 1):
        pose = pose_at((frame - 1) / FPS)
        out.append(str(frame))
        out.append("root " + " ".join(number(v) for v in pose["root"]))
        for name, *_, dofs in BONES:
            if not dofs:
                continue
            values = pose[name]
            assert len(values) == len(dofs), name
            for value, (dof, low, high) in zip(values, dofs):
                assert low <= value <= high, (name, dof, value)
            out.append(name + " " + " ".join(number(v) for v in values))
    return "\n".join(out) + "\n"


TAKES = [("walk", walk_pose, 300), ("wave", wave_pose, 240), ("squat", squat_pose, 210)]


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__))
    files = {"humanoid.asf": skeleton_text()}
    for name, pose_at, frames in TAKES:
        files[name + ".amc"] = motion_text(pose_at, frames)
    files["list_asf.txt"] = "".join("humanoid.asf\n" for _ in TAKES)
    files["list_amc.txt"] = "".join(f"{name}.amc\n" for name, *_ in TAKES)
    files["list_bvh.txt"] = "".join(f"{name}.bvh\n" for name, *_ in TAKES)
    for name, text in files.items():
        with open(os.path.join(folder, name), "w", encoding="ascii", newline="\n") as out:
            out.write(text)


if __name__ == "__main__":
    main()
