"""Messages show the input's bytes quoted, as the command line does; the
attributes that point into the files keep the bytes as they are."""
import os

import pytest

import pellwick
from conftest import SAMPLES

ASF = SAMPLES / "humanoid.asf"
AMC = SAMPLES / "walk.amc"

# A bone name that would set the window title, one with a raw C1 byte and an
# invalid UTF-8 byte, and valid UTF-8.
NAMES = [
    (b"\x1b]0;pwned\x07evil", "\\x1B]0;pwned\\x07evil"),
    (b"b\x9bone\xc3", "b\\x9Bone\\xC3"),
    ("zo\u00eb".encode(), "zo\u00eb"),
]


@pytest.mark.parametrize("raw,shown", NAMES)
def test_a_hostile_bone_name_is_quoted_in_the_text_and_raw_in_the_bone(cli, tmp_path, raw, shown):
    amc = tmp_path / "hostile.amc"
    amc.write_bytes(AMC.read_bytes().replace(b"\nltibia ", b"\n" + raw + b" ", 1))
    out = tmp_path / "out.bvh"
    status, stderr = cli(ASF, amc, out)
    assert status == 1
    assert f"names bone {shown}, which the skeleton does not have" in stderr
    with pytest.raises(pellwick.FormatError) as caught:
        pellwick.convert(ASF, amc, out)
    assert str(caught.value) == stderr.rstrip("\n")
    assert caught.value.bone == os.fsdecode(raw)
    assert not out.exists()


def test_a_hostile_path_is_quoted_in_the_text_and_raw_in_the_file(cli, tmp_path):
    amc = tmp_path / "ta\x1b[2Jke\r.amc"
    status, stderr = cli(ASF, amc, tmp_path / "out.bvh")
    assert status == 1
    assert "ta\\x1B[2Jke\\x0D.amc !" in stderr
    with pytest.raises(pellwick.InputFileError) as caught:
        pellwick.convert(ASF, amc, tmp_path / "out.bvh")
    assert str(caught.value) == stderr.rstrip("\n")
    assert caught.value.file == str(amc)
