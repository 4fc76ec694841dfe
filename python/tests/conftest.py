"""Shared fixtures: the command line to compare with, generated takes, the samples.

PELLWICK_CONVERT names the pellwick-convert binary and PELLWICK_MAKE_TAKE the
take generator (bench/make_take.cpp); both default to the release build.
PELLWICK_DATA optionally names a folder of real takes.
"""
import os
import pathlib
import subprocess

import pytest

REPO = pathlib.Path(__file__).resolve().parents[2]
SAMPLES = REPO / "samples"
# PELLWICK_DATA may name a folder of real takes (01.asf with 01_01.amc and
# 01_06.amc, as in subject 01 of the CMU database); without it the tests use
# the samples and generated takes alone.
DATA = pathlib.Path(os.environ["PELLWICK_DATA"]) if os.environ.get("PELLWICK_DATA") else None


def data_set(motion):
    """(01.asf, motion) in PELLWICK_DATA, or None when the folder or the files are not there."""
    if DATA is None or not (DATA / "01.asf").exists() or not (DATA / motion).exists():
        return None
    return DATA / "01.asf", DATA / motion


def _tool(variable, default):
    path = pathlib.Path(os.environ.get(variable, REPO / "build" / "release" / default))
    if not path.exists():
        pytest.skip(f"{path} is not built (set {variable})")
    return path


@pytest.fixture(scope="session")
def cli():
    """Runs pellwick-convert; returns (exit status, stderr text)."""
    binary = _tool("PELLWICK_CONVERT", "cli/pellwick-convert")

    def run(*args, cwd=None):
        done = subprocess.run([str(binary), *map(str, args)], capture_output=True, cwd=cwd)
        return done.returncode, os.fsdecode(done.stderr)

    return run


@pytest.fixture(scope="session")
def make_take(tmp_path_factory):
    """make_take(frames, seed, kind) -> (asf, amc) of a generated take, made once."""
    binary = _tool("PELLWICK_MAKE_TAKE", "bench/pellwick_make_take")
    made = {}

    def make(frames, seed=1, kind="humanoid"):
        key = (frames, seed, kind)
        if key not in made:
            folder = tmp_path_factory.mktemp(f"take-{kind}-{frames}-{seed}")
            subprocess.run([str(binary), str(frames), str(folder), str(seed), kind], check=True)
            made[key] = (folder / "take.asf", folder / "take.amc")
        return made[key]

    return make


def sample_sets():
    return [(SAMPLES / "humanoid.asf", SAMPLES / f"{name}.amc") for name in ("walk", "wave", "squat")]
