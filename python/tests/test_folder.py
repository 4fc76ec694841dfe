"""pair_takes and convert_folder: the folder rule of pellwick-convert --folder."""
import os
import shutil

import pytest

import pellwick


def subjects(make_take, root, count=3):
    """NN/NN.asf with NN/NN_01.amc for subjects 01.. of generated takes, each its own skeleton."""
    for number in range(1, count + 1):
        asf, amc = make_take(20 + number, number + 10, "varied")
        folder = root / f"{number:02d}"
        folder.mkdir(parents=True)
        shutil.copy(asf, folder / f"{number:02d}.asf")
        shutil.copy(amc, folder / f"{number:02d}_01.amc")


def test_pair_takes_gives_the_pairs_and_the_reasons():
    pairs, unpaired = pellwick.pair_takes(
        ["01.asf", "01_01.amc", "02.ASF", "02_01.AMC", "sub/07_01.amc", "notes.txt",
         os.fsencode("m\u00fcller/t\u00e4nze.asf"), "m\u00fcller/t\u00e4nze 1.amc"])
    assert pairs == [("01.asf", "01_01.amc"), ("02.ASF", "02_01.AMC"),
                     ("m\u00fcller/t\u00e4nze.asf", "m\u00fcller/t\u00e4nze 1.amc")]
    assert len(unpaired) == 1
    assert unpaired[0].motion == "sub/07_01.amc"
    assert unpaired[0].candidates == ["01.asf", "02.ASF", "m\u00fcller/t\u00e4nze.asf"]
    assert unpaired[0].reason.startswith(
        "No skeleton for sub/07_01.amc: its folder holds no skeleton, and there are 3 elsewhere")
    assert pellwick.pair_takes([]) == ([], [])


def test_convert_folder_gives_each_motion_the_bytes_of_the_command_line(cli, make_take, tmp_path):
    subjects(make_take, tmp_path / "in")
    (tmp_path / "in" / "loose.amc").write_bytes((tmp_path / "in" / "01" / "01_01.amc").read_bytes())
    seen = []
    results = pellwick.convert_folder(tmp_path / "in", tmp_path / "out", fps=120, scale=0.5, jobs=2,
                                      progress=lambda done, total: seen.append((done, total)))
    assert [(r.outcome, os.path.relpath(r.bvh, tmp_path)) for r in results] == [
        ("failed", "out/loose.bvh"), ("converted", "out/01/01_01.bvh"),
        ("converted", "out/02/02_01.bvh"), ("converted", "out/03/03_01.bvh")]
    assert results[0].asf is None
    assert isinstance(results[0].error, pellwick.ConversionError)
    assert "No skeleton for " in str(results[0].error)
    assert seen == [(1, 4), (2, 4), (3, 4), (4, 4)]
    for result in results[1:]:
        expected = tmp_path / "cli.bvh"
        status, err = cli("--fps", "120", "--scale", "0.5", result.asf, result.amc, expected)
        assert status == 0, err
        assert open(result.bvh, "rb").read() == expected.read_bytes()
        expected.unlink()
    assert not (tmp_path / "out" / "loose.bvh").exists()

    # Again: every output exists, every set declined, nothing changed.
    before = (tmp_path / "out" / "02" / "02_01.bvh").read_bytes()
    again = pellwick.convert_folder(tmp_path / "in" / "02", tmp_path / "out" / "02")
    assert [r.outcome for r in again] == ["declined"]
    assert isinstance(again[0].error, pellwick.OutputExists)
    assert (tmp_path / "out" / "02" / "02_01.bvh").read_bytes() == before


def test_convert_folder_top_only_a_failed_set_and_a_stopping_progress(make_take, tmp_path):
    subjects(make_take, tmp_path / "in", 2)
    assert pellwick.convert_folder(tmp_path / "in", tmp_path / "out", recursive=False) == []
    assert not (tmp_path / "out").exists()
    # A motion whose bones its folder's skeleton lacks: the note of the
    # pairing, and neither file nor folder left.
    (tmp_path / "in" / "02" / "02_01.amc").write_text(
        ":FULLY-SPECIFIED\n:DEGREES\n1\nroot 0 0 0 0 0 0\nnobone 1\n")
    results = pellwick.convert_folder(tmp_path / "in" / "02", tmp_path / "out", jobs=1)
    assert [r.outcome for r in results] == ["failed"]
    assert isinstance(results[0].error, pellwick.FormatError)
    assert "was paired with this motion by its name and folder" in str(results[0].error)
    assert not (tmp_path / "out").exists()

    def stop(done, total):
        raise KeyboardInterrupt
    with pytest.raises(KeyboardInterrupt):
        pellwick.convert_folder(tmp_path / "in", tmp_path / "stopped", jobs=1, progress=stop)
    # The first set was converted before progress raised; none after it.
    assert sorted(os.listdir(tmp_path / "stopped")) == ["01"]


def test_convert_folder_refuses_what_it_cannot_use(tmp_path):
    with pytest.raises(pellwick.InputFileError) as missing:
        pellwick.convert_folder(tmp_path / "none", tmp_path / "out")
    assert "Can not open directory" in str(missing.value)
    with pytest.raises(ValueError, match="jobs needs a whole number"):
        pellwick.convert_folder(tmp_path, tmp_path / "out", jobs=0)
    with pytest.raises(TypeError, match="unexpected keyword argument 'folder'"):
        pellwick.convert_folder(tmp_path, tmp_path / "out", folder=True)
    with pytest.raises(TypeError, match="progress must be a callable"):
        pellwick.convert_folder(tmp_path, tmp_path / "out", progress=3)
