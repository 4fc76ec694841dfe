"""Paths and names with a NUL byte are refused as open() refuses them.

The file system would take such a path only up to the NUL: "report.bvh\\0.png"
would write report.bvh. Every path argument raises ValueError instead, as
str, bytes or os.PathLike, and nothing is read or written.
"""
import os

import pytest

import pellwick
from conftest import SAMPLES

ASF = SAMPLES / "humanoid.asf"
AMC = SAMPLES / "walk.amc"


def cut(path, kind=str):
    """The path with a tail after a NUL: without the tail it names a usable
    input, or a free output."""
    text = str(path) + "\0.png"
    return os.fsencode(text) if kind is bytes else text


class FsPath:
    def __init__(self, path):
        self.path = path

    def __fspath__(self):
        return self.path


# (name, call(folder, bvh)) for every path argument.
CALLS = [
    ("convert asf", lambda folder, bvh: pellwick.convert(cut(ASF), AMC, bvh)),
    ("convert amc", lambda folder, bvh: pellwick.convert(ASF, cut(AMC, bytes), bvh)),
    ("convert bvh", lambda folder, bvh: pellwick.convert(ASF, AMC, cut(bvh))),
    ("convert bvh as a path object",
     lambda folder, bvh: pellwick.convert(ASF, AMC, FsPath(cut(bvh)))),
    ("convert_many asf", lambda folder, bvh: pellwick.convert_many([(cut(ASF), AMC, bvh)])),
    ("convert_many amc", lambda folder, bvh: pellwick.convert_many([(ASF, cut(AMC), bvh)])),
    ("convert_many bvh",
     lambda folder, bvh: pellwick.convert_many([(ASF, AMC, cut(bvh, bytes))])),
    ("convert_many, a later set", lambda folder, bvh: pellwick.convert_many(
        [(ASF, AMC, folder / "first.bvh"), (ASF, AMC, cut(bvh))])),
    ("read asf", lambda folder, bvh: pellwick.read(cut(ASF), AMC)),
    ("read amc", lambda folder, bvh: pellwick.read(ASF, cut(AMC))),
    ("to_bvh", lambda folder, bvh: pellwick.read(ASF, AMC).to_bvh(cut(bvh))),
    ("convert_text asf_name", lambda folder, bvh: pellwick.convert_text(
        ASF.read_bytes(), AMC.read_bytes(), asf_name="a.asf\0b")),
    ("convert_text amc_name", lambda folder, bvh: pellwick.convert_text(
        ASF.read_bytes(), AMC.read_bytes(), amc_name="a.amc\0b")),
]


@pytest.mark.parametrize("call", [c for _, c in CALLS], ids=[n for n, _ in CALLS])
def test_a_nul_in_any_path_raises_value_error_and_writes_nothing(tmp_path, call):
    with pytest.raises(ValueError, match="^embedded null byte$"):
        call(tmp_path, tmp_path / "report.bvh")
    assert os.listdir(tmp_path) == []
    # open() says the same.
    with pytest.raises(ValueError, match="^embedded null byte$"):
        open(cut(tmp_path / "report.bvh"), "w")
