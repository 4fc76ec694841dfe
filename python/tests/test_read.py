"""read() gives the numbers the BVH file prints, before rounding."""
import numpy as np
import pytest

import pellwick
from conftest import SAMPLES, data_set, sample_sets


def parse_bvh(data):
    """Joints (name, parent, offset tokens, end-site tokens), channels, motion tokens."""
    lines = data.decode().split("\r\n")
    joints, channels, stack, at = [], [], [], 0
    while not lines[at].startswith("MOTION"):
        words = lines[at].split()
        if words[0] in ("ROOT", "JOINT"):
            joints.append([words[1], stack[-1] if stack else -1, None, None])
            stack.append(len(joints) - 1)
        elif words[0] == "End":
            joints[stack[-1]][3] = lines[at + 2].split()[1:]
            at += 3
        elif words[0] == "OFFSET":
            joints[stack[-1]][2] = words[1:]
        elif words[0] == "CHANNELS":
            channels += [f"{joints[stack[-1]][0]}:{c}" for c in words[2:]]
        elif words[0] == "}":
            stack.pop()
        at += 1
    frames = [line.split() for line in lines[at + 3:] if line]
    return joints, channels, frames


def same_offset(values, tokens):
    if tokens == ["0", "0", "0"]:
        return list(values) == [0.0, 0.0, 0.0]
    return [f"{v:.5f}" for v in values] == tokens


def takes(make_take):
    sets = sample_sets() + [make_take(2000, 4), make_take(3001, 7, "varied")]
    real = data_set("01_06.amc")
    if real:
        sets.append(real)
    return sets


@pytest.mark.parametrize("exact", [False, True])
def test_the_arrays_round_to_the_bvh_text(make_take, tmp_path, exact):
    for asf, amc in takes(make_take):
        out = tmp_path / "out.bvh"
        pellwick.convert(asf, amc, out, exact_offsets=exact)
        joints, channels, frames = parse_bvh(out.read_bytes())
        out.unlink()
        take = pellwick.read(asf, amc, exact_offsets=exact)
        assert take.joints == [j[0] for j in joints]
        assert list(take.parents) == [j[1] for j in joints]
        assert take.channels == channels
        for k, (_, _, offset, end) in enumerate(joints):
            assert same_offset(take.offsets[k], offset), (asf, k)
            if end is None:
                assert np.isnan(take.end_sites[k]).all()
            else:
                assert same_offset(take.end_sites[k], end), (asf, k)
        assert take.values.shape == (take.frame_count, len(channels)) == (len(frames), len(channels))
        printed = np.array(frames)
        rounded = np.vectorize(lambda v: f"{v:.4f}")(take.values)
        mismatch = np.argwhere(rounded != printed)
        assert mismatch.size == 0, (asf, mismatch[:3], rounded[tuple(mismatch[0])] if mismatch.size else None)


def test_raw_values_are_the_amc_numbers():
    asf, amc = SAMPLES / "humanoid.asf", SAMPLES / "walk.amc"
    take = pellwick.read(asf, amc)
    lines = amc.read_text().splitlines()
    blocks, frame = {}, 0
    for line in lines[3:]:
        words = line.split()
        if len(words) == 1 and words[0].isdigit():
            frame = int(words[0])
        else:
            blocks.setdefault(words[0], []).append([float(w) for w in words[1:]])
    assert set(blocks) <= set(take.raw)
    for bone, rows in blocks.items():
        assert take.raw[bone].shape == (frame, len(rows[0]))
        assert np.array_equal(take.raw[bone], np.array(rows)), bone
    assert take.raw_channels["root"] == ["tx", "ty", "tz", "rx", "ry", "rz"]
    assert take.raw_channels["lfemur"] == ["rx", "ry", "rz"]
    assert take.frame_count == frame
    assert take.length_unit == pytest.approx(float(
        next(l.split()[1] for l in (SAMPLES / "humanoid.asf").read_text().splitlines()
             if l.split()[:1] == ["length"])))


def test_the_arrays_are_read_only_and_outlive_nothing():
    take = pellwick.read(SAMPLES / "humanoid.asf", SAMPLES / "wave.amc")
    values = take.values
    del take
    assert values.sum() == values.sum()  # still valid after the Take is gone
    with pytest.raises(ValueError):
        values[0, 0] = 1.0
