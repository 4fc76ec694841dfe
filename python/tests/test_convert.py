"""convert, convert_text and Take.to_bvh write the command line's bytes."""
import os
import pathlib

import pytest

import pellwick
from conftest import data_set, sample_sets

# (keyword options, the command line's options)
OPTIONS = [
    ({}, []),
    ({"fps": 120, "scale": 0.056444}, ["--fps", "120", "--scale", "0.056444"]),
    ({"frame_time": 0.0125, "exact_offsets": True}, ["--frame-time", "0.0125", "--offsets=exact"]),
    ({"tolerant": True}, ["--tolerant"]),
]


def cli_bytes(cli, asf, amc, folder, args):
    out = folder / "cli.bvh"
    status, err = cli(*args, asf, amc, out)
    assert status == 0, err
    data = out.read_bytes()
    out.unlink()
    return data


def takes(make_take):
    sets = sample_sets()
    sets.append(make_take(2000, 4))
    sets.append(make_take(3001, 7, "varied"))
    real = data_set("01_01.amc")
    if real:
        sets.append(real)
    return sets


@pytest.mark.filterwarnings("ignore::pellwick.InputWarning")
@pytest.mark.parametrize("options,args", OPTIONS, ids=["default", "cmu-metres", "exact", "tolerant"])
def test_files_memory_and_take_give_the_command_lines_bytes(cli, make_take, tmp_path, options, args):
    for asf, amc in takes(make_take):
        expected = cli_bytes(cli, asf, amc, tmp_path, args)
        out = tmp_path / "py.bvh"
        pellwick.convert(asf, amc, out, **options)
        assert out.read_bytes() == expected, (asf, amc)
        out.unlink()
        text = pellwick.convert_text(asf.read_bytes(), amc.read_text(), **options)
        assert text.encode() == expected, (asf, amc)
        write = {k: v for k, v in options.items() if k != "tolerant"}
        take = pellwick.read(asf, amc, tolerant=options.get("tolerant", False),
                             exact_offsets=options.get("exact_offsets", False))
        take.to_bvh(out, **write)
        assert out.read_bytes() == expected, (asf, amc)
        out.unlink()


def test_paths_may_be_str_bytes_or_pathlike(tmp_path):
    asf, amc = sample_sets()[0]
    pellwick.convert(str(asf), os.fsencode(amc), tmp_path / "a.bvh")
    pellwick.convert(asf, amc, str(tmp_path / "b.bvh"))
    assert (tmp_path / "a.bvh").read_bytes() == (tmp_path / "b.bvh").read_bytes()


def test_an_existing_output_is_left_alone_and_nothing_is_read(tmp_path):
    asf, amc = sample_sets()[0]
    out = tmp_path / "walk.bvh"
    out.write_bytes(b"keep me")
    os.utime(out, (1_000_000, 1_000_000))
    for inputs in [(asf, amc), (tmp_path / "missing.asf", tmp_path / "missing.amc")]:
        with pytest.raises(pellwick.OutputExists) as caught:
            pellwick.convert(*inputs, out)
        assert caught.value.filename == str(out)
        assert isinstance(caught.value, FileExistsError)
        assert str(caught.value) == f"Not converted: {out} already exists; nothing was overwritten."
    with pytest.raises(pellwick.OutputExists):
        pellwick.read(asf, amc).to_bvh(out)
    assert out.read_bytes() == b"keep me"
    assert out.stat().st_mtime == 1_000_000


def test_progress_is_throttled_and_reaches_the_last_frame(make_take, tmp_path):
    asf, amc = make_take(20000)
    calls = []
    pellwick.convert(asf, amc, tmp_path / "out.bvh", progress=lambda *call: calls.append(call))
    assert calls[0] == ("skeleton", 0, None)
    assert calls[-1] == ("writing", 20000, 20000)
    # The first event, the last frame, and a few a second between them.
    assert len(calls) <= 2 + 8, calls
    assert all(stage in ("skeleton", "motion", "writing") for stage, _, _ in calls)


@pytest.mark.parametrize("stage", ["skeleton", "writing"])
def test_a_progress_callback_that_raises_stops_with_no_output(make_take, tmp_path, stage):
    asf, amc = make_take(5000)

    class Stop(Exception):
        pass

    def progress(now, frame, total):
        if now == stage:
            raise Stop(frame)

    runs = [lambda out: pellwick.convert(asf, amc, out, progress=progress)]
    if stage == "writing":  # a Take is read already: it has only the writing stage
        take = pellwick.read(asf, amc)
        runs.append(lambda out: take.to_bvh(out, progress=progress))
    for run in runs:
        with pytest.raises(Stop):
            run(tmp_path / "out.bvh")
        assert sorted(p.name for p in tmp_path.iterdir()) == []
    with pytest.raises(Stop):
        pellwick.convert_text(asf.read_text(), amc.read_text(), progress=progress)


def test_a_name_taken_while_writing_is_declined_like_an_existing_one(make_take, tmp_path):
    # Another process creates the output after the check that it is free,
    # here when the last frame is written, before the file is put in place.
    asf, amc = make_take(3000)
    out = tmp_path / "out.bvh"

    def take_the_name(stage, frame, total):
        if stage == "writing" and frame == total and not out.exists():
            out.write_bytes(b"another process's file")

    runs = [lambda: pellwick.convert(asf, amc, out, progress=take_the_name),
            lambda: pellwick.read(asf, amc).to_bvh(out, progress=take_the_name)]
    for run in runs:
        with pytest.raises(pellwick.OutputExists) as caught:
            run()
        assert caught.value.filename == str(out)
        assert out.read_bytes() == b"another process's file"
        assert sorted(p.name for p in tmp_path.iterdir()) == ["out.bvh"]
        out.unlink()


@pytest.mark.parametrize("options", [
    {"fps": 0}, {"fps": -1}, {"frame_time": float("nan")}, {"fps": 120, "frame_time": 0.01},
    {"frame_time": 1e-7}, {"scale": 0}, {"scale": 1e7}, {"scale": float("nan")},
])
def test_options_out_of_range_are_refused_before_anything_is_written(tmp_path, options):
    asf, amc = sample_sets()[0]
    with pytest.raises(ValueError):
        pellwick.convert(asf, amc, tmp_path / "out.bvh", **options)
    assert not (tmp_path / "out.bvh").exists()
