"""Take beyond reading: the edits of read(), world positions, pickling and copies.

The edited arrays are held against the command line's edited BVH file (its
numbers to their printed decimals), the positions against a forward
kinematics of that file's own text, written here apart from the package's.
"""
import copy
import math
import multiprocessing
import pickle

import numpy as np
import pytest

import pellwick

from conftest import SAMPLES

ASF, AMC = SAMPLES / "humanoid.asf", SAMPLES / "walk.amc"

# Sets of edits, as keywords and as the command line's arguments.
EDITS = [
    ({"first_frame": 20, "last_frame": 90, "fps": 120, "resample": 50},
     ["--first-frame", "20", "--last-frame", "90", "--fps", "120", "--resample", "50"]),
    ({"drop_groups": "fingers,toes,fixed", "root_name": "Hips"},
     ["--drop-groups", "fingers,toes,fixed", "--root-name", "Hips"]),
    ({"units": "m", "portable_root": True, "rest_frame": True, "drop_bones": "lhumerus"},
     ["--units", "m", "--portable-root", "--rest-frame", "--drop-bones", "lhumerus"]),
    ({"fps": 120, "resample": 30, "units": "cm", "start_time": 0.25},
     ["--fps", "120", "--resample", "30", "--units", "cm", "--start-time", "0.25"]),
]


def parse_bvh(text):
    """(joints, offsets, channels per joint, end sites, frames) of BVH text, end sites apart."""
    joints, parents, offsets, channels, ends = [], [], [], [], {}
    stack, frames, in_end, lines = [], [], False, text.splitlines()
    motion = lines.index("MOTION")
    for line in lines[:motion]:
        words = line.split()
        if words[0] in ("ROOT", "JOINT"):
            parents.append(stack[-1] if stack else -1)
            joints.append(words[1])
            channels.append([])
        elif words[0] == "End":
            in_end = True
        elif words[0] == "OFFSET":
            vector = [float(w) for w in words[1:]]
            if in_end:
                ends[len(joints) - 1 if not stack else stack[-1]] = vector
            else:
                offsets.append(vector)
        elif words[0] == "CHANNELS":
            channels[-1] = words[2:]
        elif words[0] == "{":
            if not in_end:
                stack.append(len(joints) - 1)
        elif words[0] == "}":
            if in_end:
                in_end = False
            else:
                stack.pop()
    for line in lines[motion + 3:]:
        frames.append([float(w) for w in line.split()])
    return joints, parents, np.array(offsets), channels, ends, np.array(frames)


def forward_kinematics(parents, offsets, channels, frame):
    """World positions of one frame by the BVH rules, with plain math."""
    def turn(axis, degrees):
        c, s = math.cos(math.radians(degrees)), math.sin(math.radians(degrees))
        m = np.eye(3)
        a, b = (axis + 1) % 3, (axis + 2) % 3
        m[a, a], m[a, b], m[b, a], m[b, b] = c, -s, s, c
        return m

    rotations, positions, column = [], [], 0
    for joint, parent in enumerate(parents):
        local, shift = np.eye(3), np.array(offsets[joint], dtype=float)
        for name in channels[joint]:
            axis = "XYZ".index(name[0])
            if name.endswith("position"):
                shift[axis] += frame[column]
            else:
                local = local @ turn(axis, frame[column])
            column += 1
        if parent < 0:
            positions.append(shift)
            rotations.append(local)
        else:
            positions.append(positions[parent] + rotations[parent] @ shift)
            rotations.append(rotations[parent] @ local)
    return np.array(positions)


def skeleton_size(positions):
    return float(np.ptp(positions.reshape(-1, 3), axis=0).max())


@pytest.mark.parametrize("keywords,arguments", EDITS)
def test_read_gives_the_edited_files_joints_and_numbers(tmp_path, cli, keywords, arguments):
    status, messages = cli(*arguments, ASF, AMC, tmp_path / "cli.bvh")
    assert status == 0, messages
    joints, parents, offsets, channels, ends, frames = parse_bvh(
        (tmp_path / "cli.bvh").read_text())
    take = pellwick.read(ASF, AMC, **keywords)
    assert take.joints == joints
    assert take.parents.tolist() == parents
    assert take.channels == [f"{j}:{c}" for j, names in zip(joints, channels) for c in names]
    assert take.frame_count == len(frames) and take.values.shape == frames.shape
    # Five decimals on OFFSET lines, four on motion lines.
    assert np.abs(take.offsets - offsets).max() <= 5e-6 + 1e-12
    assert np.abs(take.values - frames).max() <= 5e-5 + 1e-9
    for joint in range(len(joints)):
        if joint in ends:
            assert np.abs(take.end_sites[joint] - ends[joint]).max() <= 5e-6 + 1e-12
        else:
            assert np.isnan(take.end_sites[joint]).all()


def test_read_without_edits_keeps_its_arrays_and_ignores_the_scale(cli, tmp_path):
    plain = pellwick.read(ASF, AMC)
    scaled = pellwick.read(ASF, AMC, scale=2.0, rest_frame=True)
    assert np.array_equal(scaled.values[1:], plain.values)
    assert not scaled.values[0, 3:].any()
    assert np.array_equal(scaled.offsets, plain.offsets)


@pytest.mark.parametrize("keywords,arguments", [({}, [])] + EDITS)
def test_positions_are_the_forward_kinematics_of_the_file(tmp_path, cli, keywords, arguments):
    status, messages = cli(*arguments, ASF, AMC, tmp_path / "cli.bvh")
    assert status == 0, messages
    joints, parents, offsets, channels, _, frames = parse_bvh((tmp_path / "cli.bvh").read_text())
    take = pellwick.read(ASF, AMC, **keywords)
    positions = take.positions()
    assert positions.shape == (take.frame_count, len(take.joints), 3)
    assert positions.dtype == np.float64
    size = skeleton_size(positions)
    own = [[c.split(":")[1] for c in take.channels if c.split(":")[0] == j] for j in joints]
    if len(set(joints)) == len(joints):  # channels found by name
        for f in sorted({0, 1, take.frame_count // 2, take.frame_count - 1}):
            # The take's own unrounded numbers: the same kinematics to 1e-9 of the size.
            exact = forward_kinematics(take.parents, take.offsets, own, take.values[f])
            assert np.abs(positions[f] - exact).max() <= 1e-9 * size
    # The file's rounded numbers: each joint of the chain moves by at most
    # its OFFSET's rounding (5e-6 per axis) and each of its angles' rounding
    # (5e-5 degrees) turning everything below it, at most the whole size.
    depth = max(len(parents), 1)
    bound = depth * (math.sqrt(3) * 5e-6 + 3 * math.radians(5e-5) * size * 2)
    for f in range(0, len(frames), 7):
        rounded = forward_kinematics(parents, offsets, channels, frames[f])
        assert np.abs(positions[f] - rounded).max() <= bound


def test_positions_of_the_check_agree_with_the_file_on_a_generated_take(make_take, cli, tmp_path):
    asf, amc = make_take(60, seed=3)
    status, messages = cli("--check", asf, amc, tmp_path / "g.bvh")
    assert status == 0, messages
    joints, parents, offsets, channels, _, frames = parse_bvh((tmp_path / "g.bvh").read_text())
    positions = pellwick.read(asf, amc).positions()
    size = skeleton_size(positions)
    for f in (0, 31, 59):
        rounded = forward_kinematics(parents, offsets, channels, frames[f])
        assert np.abs(positions[f] - rounded).max() <= 1e-4 * size


def bvh_bytes(take, path, **options):
    take.to_bvh(path, **options)
    return path.read_bytes()


ARRAYS = ("parents", "offsets", "end_sites", "values")


def assert_same_take(one, other):
    for name in ARRAYS:
        assert np.array_equal(getattr(one, name), getattr(other, name), equal_nan=True), name
        assert not getattr(other, name).flags.writeable, name
    assert one.joints == other.joints and one.channels == other.channels
    assert one.raw.keys() == other.raw.keys()
    for bone in one.raw:
        assert np.array_equal(one.raw[bone], other.raw[bone])
    assert np.array_equal(one.positions(), other.positions())


@pytest.mark.parametrize("keywords", [{}, {"tolerant": True, "offsets": "exact"},
                                      {"fps": 120, "resample": 50, "drop_groups": "fingers",
                                       "rest_frame": True}])
def test_pickled_and_copied_takes_hold_the_same_arrays_and_write_the_same_bytes(tmp_path,
                                                                                 keywords):
    take = pellwick.read(ASF, AMC, **keywords)
    written = [{}, {"preset": "cmu"}, {"drop_bones": "lhumerus", "rest_frame": True}]
    expected = [bvh_bytes(take, tmp_path / f"take{i}.bvh", **w) for i, w in enumerate(written)]
    copies = {"pickle": pickle.loads(pickle.dumps(take, protocol=pickle.HIGHEST_PROTOCOL)),
              "pickle0": pickle.loads(pickle.dumps(take, protocol=2)),
              "deepcopy": copy.deepcopy(take), "copy": copy.copy(take)}
    for name, other in copies.items():
        assert_same_take(take, other)
        for i, options in enumerate(written):
            assert bvh_bytes(other, tmp_path / f"{name}{i}.bvh", **options) == expected[i], name
    # A copy of a copy that crossed a pickle still writes the same.
    again = copy.deepcopy(pickle.loads(pickle.dumps(copies["pickle"])))
    assert bvh_bytes(again, tmp_path / "again.bvh") == expected[0]


def test_a_damaged_pickle_is_refused_with_a_message(tmp_path):
    take = pickle.loads(pickle.dumps(pellwick.read(ASF, AMC)))
    take.raw = dict(take.raw, lfemur=np.zeros((3, 2)))  # two values where the bone has three
    with pytest.raises(pellwick.ConversionError, match="lfemur does not fit"):
        take.to_bvh(tmp_path / "out.bvh")
    assert not (tmp_path / "out.bvh").exists()


def read_take(keywords):
    """Run in a worker process: the take goes back by pickle."""
    return pellwick.read(ASF, AMC, **keywords)


def test_a_process_pool_returns_takes(tmp_path):
    sets = [{}, {"first_frame": 5, "last_frame": 50}, {"drop_groups": "fingers,toes"}]
    with multiprocessing.get_context("spawn").Pool(2) as pool:
        takes = pool.map(read_take, sets)
    for keywords, take in zip(sets, takes):
        here = pellwick.read(ASF, AMC, **keywords)
        assert_same_take(here, take)
        assert (bvh_bytes(take, tmp_path / "pool.bvh", **keywords)
                == bvh_bytes(here, tmp_path / "here.bvh", **keywords))
        (tmp_path / "pool.bvh").unlink()
        (tmp_path / "here.bvh").unlink()
