"""glTF output from Python: the command line's bytes, chosen by the extension or format."""
import warnings

import pytest

import pellwick
from conftest import SAMPLES


@pytest.mark.parametrize("name,keywords,arguments", [
    ("take.glb", {}, []),
    ("take.gltf", {"figure": True, "fps": 120}, ["--figure", "--fps", "120"]),
    ("take.out", {"format": "glb", "preset": "cmu"}, ["--format", "glb", "--preset", "cmu"]),
    ("take.glb", {"up_axis": "z", "rest_frame": True}, ["--up-axis", "z", "--rest-frame"]),
])
def test_gltf_files_are_the_command_lines(tmp_path, cli, name, keywords, arguments):
    asf, amc = SAMPLES / "humanoid.asf", SAMPLES / "walk.amc"
    (tmp_path / "py").mkdir()
    (tmp_path / "cli").mkdir()
    with warnings.catch_warnings():
        warnings.simplefilter("ignore", pellwick.InputWarning)  # the units note
        pellwick.convert(asf, amc, tmp_path / "py" / name, **keywords)
    status, messages = cli(*arguments, asf, amc, tmp_path / "cli" / name)
    assert status == 0, messages
    produced = (tmp_path / "py" / name).read_bytes()
    assert produced == (tmp_path / "cli" / name).read_bytes()
    assert produced[:1] == b"{" if name.endswith(".gltf") else produced[:4] == b"glTF"


def test_a_z_up_turn_is_refused_for_bvh_and_nothing_is_written(tmp_path):
    with pytest.raises(pellwick.ConversionError, match="turns glTF output only"):
        pellwick.convert(SAMPLES / "humanoid.asf", SAMPLES / "walk.amc", tmp_path / "z.bvh",
                         up_axis="z")
    assert not (tmp_path / "z.bvh").exists()
