"""Blender's glTF importer against the project's forward kinematics.

    python3 check_blender.py PELLWICK_CONVERT PELLWICK_MAKE_TAKE

(the Python that runs it imports pellwick). For each take and options, the
command line writes the .glb, Blender imports it in the background
(armature_joints.py beside this file) and the armature must have:
  - one armature, with a bone per joint and end site, named and parented
    as the take's joints ("<bone>_end" for an end site);
  - every joint's head where Take.positions() puts it (the same options,
    read by pellwick.read), at rest and at a few frames, within 1e-5 of
    the skeleton's size (the largest distance of a joint from the root at
    rest), plus 1e-6 of the farthest joint from the origin in that pose.
    The .glb holds single-precision numbers (some 6e-8 of their magnitude
    each, a few along a chain) and Blender poses in single precision too:
    the allowance leaves room for both and none for a wrong axis, sign,
    frame or bone. The second term is for a root far from the origin (the
    generated take's root wanders some 500 m, where a float's step is
    more than 1e-5 of the size).
With --up-axis z, the expected positions are the project's turned to Y up,
(x, y, z) to (x, z, -y). End sites are checked by name and parent; their
positions would need the joints' rotations, which Take does not give.
Prints one line per take, then "N passed, N failed"; exits 1 on a failure.
"""
import json
import math
import pathlib
import subprocess
import sys
import tempfile
import warnings

import numpy

import pellwick

HERE = pathlib.Path(__file__).resolve().parent
SAMPLES = HERE.parent.parent / "samples"


def keywords(args):
    """The pellwick keywords of command-line options (--name value, --flag)."""
    out, i = {}, 0
    while i < len(args):
        name = args[i][2:].replace("-", "_")
        if i + 1 < len(args) and not args[i + 1].startswith("--"):
            out[name] = args[i + 1]
            i += 2
        else:
            out[name] = True
            i += 1
    return out


def expected(asf, amc, args):
    """Joint names, parents, rest and per-frame positions by the project."""
    options = keywords(args)
    turned = options.pop("up_axis", "y") == "z"
    options.pop("figure", None)
    with warnings.catch_warnings():
        warnings.simplefilter("ignore", pellwick.InputWarning)  # the units note
        take = pellwick.read(asf, amc, **options)
    offsets = numpy.array(take.offsets)
    rest = numpy.zeros_like(offsets)
    for j, parent in enumerate(take.parents):
        rest[j] = offsets[j] + (rest[parent] if parent >= 0 else 0)
    positions = take.positions()
    if turned:
        # Below the root, rest offsets are in the root's frame, which the
        # turn turns: the whole rest pose turns as the frames do.
        rest = rest[:, [0, 2, 1]] * [1, 1, -1]
        positions = positions[:, :, [0, 2, 1]] * [1, 1, -1]
    return take, rest, positions


def check(converter, folder, name, asf, amc, args, fps):
    glb = folder / f"{name}.glb"
    run = subprocess.run([converter, "-q", *args, asf, amc, glb], capture_output=True, text=True)
    if run.returncode != 0:
        return f"the conversion failed: {run.stderr}"
    take, rest, positions = expected(asf, amc, args)
    frames = sorted({0, 1, take.frame_count // 2, take.frame_count - 1})
    out = folder / f"{name}.json"
    blender = subprocess.run(
        ["blender", "--background", "--factory-startup", "--python", HERE / "armature_joints.py",
         "--", glb, str(fps), ",".join(map(str, frames)), out],
        capture_output=True, text=True)
    if blender.returncode != 0 or not out.exists():
        return f"Blender failed: {blender.stdout[-2000:]}{blender.stderr[-2000:]}"
    found = json.loads(out.read_text())
    if found["armatures"] != 1:
        return f"{found['armatures']} armatures, not 1"

    names = list(take.joints)
    parents = [names[p] if p >= 0 else None for p in take.parents]
    for j, end in enumerate(take.end_sites):
        if not math.isnan(end[0]):
            names.append(f"{take.joints[j]}_end")
            parents.append(take.joints[j])
    if sorted(found["bones"]) != sorted(names):
        return f"bones {sorted(found['bones'])}, not the joints {sorted(names)}"
    got_parents = dict(zip(found["bones"], found["parents"]))
    for bone, parent in zip(names, parents):
        if got_parents[bone] != parent:
            return f"{bone}'s parent is {got_parents[bone]}, not {parent}"

    index = {bone: i for i, bone in enumerate(found["bones"])}
    size = max(numpy.linalg.norm(rest - rest[0], axis=1).max(), 1e-3)
    worst = (0.0, "", 1.0)
    samples = [("rest", rest, found["rest"])]
    samples += [(f"frame {f}", positions[f], found["frames"][str(f)]) for f in frames]
    for label, want, got in samples:
        # A root far from the origin is rounded at its own magnitude, in
        # the file and in Blender: 1e-6 of it is some 17 steps of single
        # precision there.
        allowed = 1e-5 * size + 1e-6 * numpy.abs(want).max()
        for j, joint in enumerate(take.joints):
            d = float(numpy.linalg.norm(numpy.array(got[index[joint]]) - want[j]))
            if d / allowed > worst[0] / worst[2]:
                worst = (d, f"{joint} at {label}", allowed)
    if worst[0] > worst[2]:
        return f"{worst[1]}: {worst[0]:.3g} from the project's position (allowed {worst[2]:.3g})"
    print(f"  {name}: {len(names)} bones, {len(frames)} frames and the rest pose; "
          f"largest difference {worst[0] / worst[2]:.2g} of its allowance")
    return None


def main():
    converter, make_take = sys.argv[1], sys.argv[2]
    with tempfile.TemporaryDirectory(prefix="pellwick-blender-") as work:
        folder = pathlib.Path(work)
        (folder / "varied").mkdir()
        subprocess.run([make_take, "400", folder / "varied", "7", "varied"], check=True,
                       capture_output=True)
        walk = (SAMPLES / "humanoid.asf", SAMPLES / "walk.amc")
        varied = (folder / "varied" / "take.asf", folder / "varied" / "take.amc")
        cases = [
            ("walk", walk, ["--units", "m"], 30),
            ("walk-edited", walk,
             ["--units", "m", "--figure", "--rest-frame", "--first-frame", "5", "--resample", "50",
              "--root-name", "Hips", "--portable-root", "--drop-groups", "fingers,toes"], 50),
            ("walk-z-up", walk, ["--units", "m", "--up-axis", "z", "--figure"], 30),
            ("varied", varied, ["--units", "cm", "--fps", "120"], 120),
        ]
        failed = 0
        for name, (asf, amc), args, fps in cases:
            problem = check(converter, folder, name, asf, amc, args, fps)
            if problem:
                failed += 1
                print(f"  {name}: FAILED: {problem}")
        print(f"blender: {len(cases) - failed} passed, {failed} failed")
        return 1 if failed else 0


sys.exit(main())
