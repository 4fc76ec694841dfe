"""Every failure raises with the command line's text and the place it points to."""
import errno
import os
import warnings

import pytest

import pellwick
from conftest import SAMPLES

ASF = SAMPLES / "humanoid.asf"
AMC = SAMPLES / "walk.amc"


def edited(path, folder, old, new, count=1):
    text = path.read_text()
    assert old in text
    out = folder / path.name
    out.write_text(text.replace(old, new, count))
    return out


def nth_line(path, text):
    return path.read_text().splitlines().index(text) + 1


# name -> (make the inputs in folder, the exception, and the place it names)
def missing_asf(folder):
    return folder / "none.asf", AMC, {"file": str(folder / "none.asf")}


def missing_amc(folder):
    return ASF, folder / "none.amc", {"file": str(folder / "none.amc")}


def unknown_bone(folder):
    # frame 2's ltibia line names a bone the skeleton lacks
    amc = folder / "walk.amc"
    text = AMC.read_text().split("\n")
    start = text.index("2")
    at = next(i for i in range(start, len(text)) if text[i].startswith("ltibia "))
    text[at] = "lshin" + text[at][len("ltibia"):]
    amc.write_text("\n".join(text))
    return ASF, amc, {"file": str(amc), "line": at + 1, "frame": 2, "bone": "lshin"}


def short_line(folder):
    text = AMC.read_text().split("\n")
    start = text.index("3")
    at = next(i for i in range(start, len(text)) if text[i].startswith("lfemur "))
    text[at] = "lfemur -8 0"
    amc = folder / "walk.amc"
    amc.write_text("\n".join(text))
    return ASF, amc, {"file": str(amc), "line": at + 1, "frame": 3, "bone": "lfemur"}


def hierarchy_order(folder):
    asf = edited(ASF, folder, "    lhipjoint lfemur\n    lfemur ltibia\n",
                 "    lfemur ltibia\n    lhipjoint lfemur\n")
    return asf, AMC, {"file": str(asf), "line": nth_line(asf, "    lfemur ltibia"), "bone": "ltibia"}


CASES = {
    "missing skeleton": (missing_asf, pellwick.InputFileError, FileNotFoundError),
    "missing motion": (missing_amc, pellwick.InputFileError, FileNotFoundError),
    "unknown bone": (unknown_bone, pellwick.FormatError, ValueError),
    "short line": (short_line, pellwick.FormatError, ValueError),
    "hierarchy order": (hierarchy_order, pellwick.FormatError, ValueError),
}


@pytest.mark.parametrize("case", CASES)
def test_errors_carry_the_command_lines_text_and_the_place(cli, tmp_path, case):
    make, kind, builtin = CASES[case]
    asf, amc, place = make(tmp_path)
    out = tmp_path / "out.bvh"
    status, stderr = cli(asf, amc, out)
    assert status == 1 and stderr
    for run in (lambda: pellwick.convert(asf, amc, out), lambda: pellwick.read(asf, amc)):
        with pytest.raises(kind) as caught:
            run()
        error = caught.value
        assert isinstance(error, pellwick.ConversionError) and isinstance(error, builtin)
        assert str(error) == stderr.rstrip("\n").replace(
            "; pellwick-convert reads such files with --tolerant",
            "; pellwick reads such files with tolerant=True")
        assert error.message == error.diagnostics[0].text.rstrip("\n")
        assert error.code in (7, 21)
        for attribute in ("file", "line", "frame", "bone"):
            assert getattr(error, attribute) == place.get(attribute), attribute
        assert not out.exists()


def test_text_in_memory_names_the_given_files():
    text = AMC.read_text().replace("\nltibia ", "\nlshin ", 1)
    with pytest.raises(pellwick.FormatError) as caught:
        pellwick.convert_text(ASF.read_text(), text, amc_name="take 7.amc")
    assert caught.value.file == "take 7.amc" and caught.value.bone == "lshin"
    assert caught.value.frame == 1


def test_an_output_that_cannot_be_created_is_an_output_error(tmp_path):
    with pytest.raises(pellwick.OutputError) as caught:
        pellwick.convert(ASF, AMC, tmp_path / "no such folder" / "out.bvh")
    assert caught.value.code == 8
    assert isinstance(caught.value, OSError)


def test_the_tolerant_reading_warns_and_converts(cli, tmp_path):
    asf, amc, _ = hierarchy_order(tmp_path)
    out = tmp_path / "out.bvh"
    with pytest.warns(pellwick.InputWarning, match="hierarch"):
        pellwick.convert(asf, amc, out, tolerant=True)
    status, _ = cli("--tolerant", asf, amc, tmp_path / "cli.bvh")
    assert status == 0
    assert out.read_bytes() == (tmp_path / "cli.bvh").read_bytes()


def test_os_errors_carry_errno_and_filename(tmp_path):
    missing = tmp_path / "missing.amc"
    with pytest.raises(pellwick.InputFileError) as caught:
        pellwick.convert(ASF, missing, tmp_path / "a.bvh")
    assert (caught.value.errno, caught.value.filename) == (errno.ENOENT, str(missing))
    assert caught.value.strerror == os.strerror(errno.ENOENT)
    with pytest.raises(pellwick.InputFileError) as caught:
        pellwick.convert(ASF, tmp_path, tmp_path / "b.bvh")  # a folder, not a motion
    assert caught.value.errno == errno.EISDIR
    out = tmp_path / "no such folder" / "out.bvh"
    with pytest.raises(pellwick.OutputError) as caught:
        pellwick.convert(ASF, AMC, out)
    assert (caught.value.errno, caught.value.filename) == (errno.ENOENT, str(out))
    existing = tmp_path / "there.bvh"
    existing.write_text("x")
    with pytest.raises(pellwick.OutputExists) as caught:
        pellwick.convert(ASF, AMC, existing)
    assert (caught.value.errno, caught.value.filename) == (errno.EEXIST, str(existing))
    assert str(caught.value).startswith("Not converted")


def test_a_warning_made_an_error_leaves_no_file(tmp_path):
    asf, amc, _ = hierarchy_order(tmp_path)
    out = tmp_path / "out.bvh"
    with warnings.catch_warnings():
        warnings.simplefilter("error", pellwick.InputWarning)
        with pytest.raises(pellwick.InputWarning):
            pellwick.convert(asf, amc, out, tolerant=True)
        assert not out.exists()
        take = pellwick.read(ASF, AMC)
        with pytest.raises(pellwick.InputWarning):
            pellwick.read(asf, amc, tolerant=True)
    take.to_bvh(out)  # the same path is free again
    assert out.exists()
