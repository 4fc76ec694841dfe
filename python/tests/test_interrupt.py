"""Ctrl-C during a conversion: each call stops within a tenth of a second or so,
leaves no file, and raises KeyboardInterrupt; convert_many keeps its results.

Each case runs in a child process, which gets a real SIGINT while it converts.
"""
import json
import os
import subprocess
import sys
import time

import pytest

import pellwick

# The child: runs one call while a thread sends SIGINT to the process after
# `delay` seconds, and prints what became of it as JSON.
CHILD = r"""
import json, os, signal, sys, threading, time
import pellwick

call, asf, amc, folder, delay = sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4], float(sys.argv[5])
out = os.path.join(folder, "out.bvh")
if call == "to_bvh":
    take = pellwick.read(asf, amc)
if call == "convert_text":
    asf_text, amc_text = open(asf, "rb").read(), open(amc, "rb").read()
if call.startswith("convert_many"):
    sets = [(asf, amc, os.path.join(folder, f"{i:03}.bvh")) for i in range(600)]

def interrupt():
    time.sleep(delay)
    os.kill(os.getpid(), signal.SIGINT)

report = {"interrupted": False}
threading.Thread(target=interrupt, daemon=True).start()
start = time.monotonic()
try:
    if call == "convert":
        pellwick.convert(asf, amc, out)
    elif call == "to_bvh":
        take.to_bvh(out)
    elif call == "convert_text":
        pellwick.convert_text(asf_text, amc_text)
    elif call == "read":
        pellwick.read(asf, amc)
    elif call.startswith("convert_many"):
        pellwick.convert_many(sets, jobs=int(call.split("-")[1]))
except KeyboardInterrupt as error:
    report["interrupted"] = True
    results = getattr(error, "results", None)
    if results is not None:
        report["outcomes"] = [r.outcome for r in results]
        report["outputs"] = [os.path.basename(r.bvh) for r in results]
report["after_signal"] = time.monotonic() - start - delay
print(json.dumps(report))
"""


def run_child(call, asf, amc, folder, delay):
    done = subprocess.run([sys.executable, "-c", CHILD, call, str(asf), str(amc), str(folder),
                           str(delay)], capture_output=True, text=True, timeout=120)
    assert done.returncode == 0, done.stderr
    return json.loads(done.stdout.strip().splitlines()[-1])


@pytest.mark.parametrize("call", ["convert", "to_bvh", "convert_text", "read"])
def test_a_call_stops_at_ctrl_c_and_leaves_no_file(make_take, tmp_path, call):
    # Long enough that the signal comes while it converts: about a quarter
    # of a second, and more on a slow machine. Before the module checked
    # for signals, the call ran to its end (the file was there) and only
    # then raised. (read writes nothing: for it the case says only that it
    # raises and leaves nothing.)
    asf, amc = make_take(200_000)
    report = run_child(call, asf, amc, tmp_path, 0.05)
    assert report["interrupted"]
    assert report["after_signal"] < 1.0, report
    assert os.listdir(tmp_path) == []


@pytest.mark.parametrize("jobs", [1, 4])
def test_convert_many_stops_starting_sets_and_keeps_the_results(make_take, tmp_path, jobs):
    asf, amc = make_take(5000)
    reference = tmp_path / "reference.bvh"
    pellwick.convert(asf, amc, reference)
    folder = tmp_path / "out"
    folder.mkdir()
    started = time.monotonic()
    report = run_child(f"convert_many-{jobs}", asf, amc, folder, 0.3)
    assert report["interrupted"]
    assert report["after_signal"] < 1.0, report
    outcomes = report["outcomes"]
    assert len(outcomes) == 600
    assert set(outcomes) <= {"converted", "stopped"}
    assert "stopped" in outcomes and outcomes[-1] == "stopped"
    # The sets that finished are the files in the folder, each complete;
    # nothing else is left.
    converted = sorted(name for name, outcome in zip(report["outputs"], outcomes)
                       if outcome == "converted")
    assert sorted(os.listdir(folder)) == converted
    expected = reference.read_bytes()
    for name in converted:
        assert (folder / name).read_bytes() == expected
    assert time.monotonic() - started < 60


def test_a_handler_that_does_not_raise_lets_the_conversion_go_on(make_take, tmp_path):
    asf, amc = make_take(200_000)
    code = ("import signal, sys, threading, os, time, pellwick\n"
            "seen = []\n"
            "signal.signal(signal.SIGINT, lambda *a: seen.append(1))\n"
            "threading.Timer(0.05, lambda: os.kill(os.getpid(), signal.SIGINT)).start()\n"
            "pellwick.convert(sys.argv[1], sys.argv[2], sys.argv[3])\n"
            "print(len(seen))\n")
    out = tmp_path / "out.bvh"
    done = subprocess.run([sys.executable, "-c", code, str(asf), str(amc), str(out)],
                          capture_output=True, text=True, timeout=120)
    assert done.returncode == 0, done.stderr
    assert done.stdout.strip() == "1"
    assert out.exists()

