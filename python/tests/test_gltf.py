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
    for folder in ("py", "take", "cli"):
        (tmp_path / folder).mkdir()
    with warnings.catch_warnings():
        warnings.simplefilter("ignore", pellwick.InputWarning)  # the units note
        pellwick.convert(asf, amc, tmp_path / "py" / name, **keywords)
        pellwick.read(asf, amc).to_gltf(tmp_path / "take" / name, **keywords)
    status, messages = cli(*arguments, asf, amc, tmp_path / "cli" / name)
    assert status == 0, messages
    produced = (tmp_path / "cli" / name).read_bytes()
    assert (tmp_path / "py" / name).read_bytes() == produced
    assert (tmp_path / "take" / name).read_bytes() == produced
    assert produced[:1] == b"{" if name.endswith(".gltf") else produced[:4] == b"glTF"


def test_to_gltf_picks_the_form_by_the_name_and_names_the_skeleton_in_its_notes(tmp_path):
    asf, amc = SAMPLES / "humanoid.asf", SAMPLES / "walk.amc"
    take = pellwick.read(asf, amc)
    with pytest.warns(pellwick.InputWarning) as notes:
        take.to_gltf(tmp_path / "walk.out")  # no glTF extension: binary
    assert (tmp_path / "walk.out").read_bytes()[:4] == b"glTF"
    assert [str(n.message).split(":")[:2] for n in notes] == [["note", f" {asf}"]]
    with pytest.raises(ValueError, match="use to_bvh"):
        take.to_gltf(tmp_path / "walk.bvh", format="bvh")
    assert not (tmp_path / "walk.bvh").exists()


def test_a_z_up_turn_is_refused_for_bvh_and_nothing_is_written(tmp_path):
    with pytest.raises(pellwick.ConversionError, match="turns glTF output only"):
        pellwick.convert(SAMPLES / "humanoid.asf", SAMPLES / "walk.amc", tmp_path / "z.bvh",
                         up_axis="z")
    assert not (tmp_path / "z.bvh").exists()
