"""python -m pellwick against pellwick-convert: the same command lines give
the same exit status, the same messages and the same files."""
import os
import pathlib
import shutil
import subprocess
import sys

import pytest

from conftest import SAMPLES

# (name, arguments, files that exist before): {out} is the run's own folder.
CASES = [
    ("single", ["humanoid.asf", "walk.amc", "{out}/walk.bvh"], []),
    ("options", ["--fps", "120", "--scale", "0.056444", "--offsets=exact", "humanoid.asf",
                 "wave.amc", "{out}/wave.bvh"], []),
    ("check", ["--check", "humanoid.asf", "squat.amc", "{out}/squat.bvh"], []),
    ("declined", ["humanoid.asf", "walk.amc", "{out}/walk.bvh"], ["walk.bvh"]),
    ("missing input", ["humanoid.asf", "missing.amc", "{out}/missing.bvh"], []),
    ("usage: value", ["--fps", "0", "humanoid.asf", "walk.amc", "{out}/walk.bvh"], []),
    ("usage: two paths", ["humanoid.asf", "walk.amc"], []),
    ("usage: excluded pair", ["--fps", "120", "--frame-time", "0.01", "humanoid.asf", "walk.amc",
                              "{out}/walk.bvh"], []),
    ("help", ["--help"], []),
    ("version", ["--version"], []),
]


def run(command, arguments, out):
    filled = [a.replace("{out}", str(out)) for a in arguments]
    done = subprocess.run(command + filled, capture_output=True, cwd=SAMPLES)
    # Paths of the run's own folder and timings differ between the runs.
    text = (done.stdout + done.stderr).replace(os.fsencode(out), b"OUT")
    return done.returncode, text, {p.name: p.read_bytes() for p in sorted(out.iterdir())}


@pytest.mark.parametrize("name,arguments,existing", CASES, ids=[c[0] for c in CASES])
def test_python_m_pellwick_is_the_command_line(cli, tmp_path, name, arguments, existing):
    binary = os.environ.get("PELLWICK_CONVERT") or str(
        pathlib.Path(__file__).resolve().parents[2] / "build/release/cli/pellwick-convert")
    results = []
    for label, command in (("cli", [binary]), ("module", [sys.executable, "-m", "pellwick"])):
        out = tmp_path / label
        out.mkdir()
        for file in existing:
            (out / file).write_bytes(b"already here\n")
        results.append(run(command, arguments, out))
    (cli_status, cli_text, cli_files), (status, text, files) = results
    assert status == cli_status
    if name == "help":
        # A module built without the preview painter leaves --preview (and
        # its example) out of its help, as every such build does.
        def without_preview(help_text):
            return b"".join(line for line in help_text.splitlines(keepends=True)
                            if b"--preview" not in line and b"--offsets=exact" not in line)
        cli_text, text = without_preview(cli_text), without_preview(text)
    assert text == cli_text
    assert files == cli_files


def test_main_returns_the_status(tmp_path, monkeypatch):
    from pellwick.__main__ import main
    shutil.copy(SAMPLES / "humanoid.asf", tmp_path)
    shutil.copy(SAMPLES / "walk.amc", tmp_path)
    monkeypatch.chdir(tmp_path)
    assert main(["-q", "humanoid.asf", "walk.amc", "walk.bvh"]) == 0
    assert main(["-q", "humanoid.asf", "walk.amc", "walk.bvh"]) == 1  # declined: it exists
    assert main(["--jobs", "0", "humanoid.asf", "walk.amc", "other.bvh"]) == 2
