"""glTF output from Python: the command line's bytes, chosen by the extension or format."""
import warnings

import pytest

import pellwick
from conftest import SAMPLES


@pytest.mark.parametrize("name,keywords,arguments", [
    ("take.glb", {}, []),
    ("take.gltf", {"figure": True, "fps": 120}, ["--figure", "--fps", "120"]),
    ("take.out", {"format": "glb", "preset": "cmu"}, ["--format", "glb", "--preset", "cmu"]),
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
