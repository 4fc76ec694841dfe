#!/usr/bin/env python3
"""Times pellwick.convert in-process against pellwick-convert as a fresh process.

    bench/python_convert.py [--frames N] [--runs R] [--build build/release] [--cmu DIR]

Converts a generated take of N frames (bench/make_take.cpp) and, when a
folder of real takes is given (--cmu DIR, by default $PELLWICK_DATA) that
holds 01.asf and 01_06.amc (subject 01 of the CMU database), 01_06, R times
each way, every run to a fresh output name, and prints the medians and the
best runs; then a batch of 32 sets
with convert_many on 1, 2, 4 and 8 threads and with convert on 1 and 8
Python threads. Run it with the interpreter that has the module installed
(for example the virtual environment that ./test.sh makes in
build/python/venv). Exits 1 when the in-process median
is slower than the command line's.
"""
import argparse
import os
import pathlib
import shutil
import statistics
import subprocess
import sys
import tempfile
import time
from concurrent.futures import ThreadPoolExecutor

import pellwick

REPO = pathlib.Path(__file__).resolve().parent.parent


def timed(action, runs):
    times = []
    for run in range(runs):
        start = time.perf_counter()
        action(run)
        times.append(time.perf_counter() - start)
    return statistics.median(times), min(times)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--frames", type=int, default=5000)
    parser.add_argument("--runs", type=int, default=15)
    parser.add_argument("--build", default=str(REPO / "build" / "release"))
    parser.add_argument("--cmu", default=os.environ.get("PELLWICK_DATA"))
    args = parser.parse_args()
    build = pathlib.Path(args.build)
    cli = build / "cli" / "pellwick-convert"
    folder = pathlib.Path(tempfile.mkdtemp(prefix="pellwick-bench-"))
    subprocess.run([str(build / "bench" / "pellwick_make_take"), str(args.frames), str(folder)],
                   check=True)
    takes = [(f"generated, {args.frames} frames", folder / "take.asf", folder / "take.amc")]
    cmu = pathlib.Path(args.cmu) if args.cmu else None
    if cmu and (cmu / "01.asf").exists() and (cmu / "01_06.amc").exists():
        takes.append((f"01_06 of {cmu}", cmu / "01.asf", cmu / "01_06.amc"))

    slower = False
    out = folder / "out"
    out.mkdir()
    for name, asf, amc in takes:
        pellwick.convert(asf, amc, out / f"warm-{name[:3]}.bvh")  # first call: page faults, caches
        inproc = timed(lambda run: pellwick.convert(asf, amc, out / f"py-{name[:3]}-{run}.bvh"),
                       args.runs)
        process = timed(lambda run: subprocess.run(
            [str(cli), str(asf), str(amc), str(out / f"cli-{name[:3]}-{run}.bvh")], check=True),
            args.runs)
        same = (out / f"py-{name[:3]}-0.bvh").read_bytes() == (out / f"cli-{name[:3]}-0.bvh").read_bytes()
        print(f"{name}: pellwick.convert median {inproc[0] * 1e3:.1f} ms (best "
              f"{inproc[1] * 1e3:.1f}), pellwick-convert process median {process[0] * 1e3:.1f} ms "
              f"(best {process[1] * 1e3:.1f}); bytes {'identical' if same else 'DIFFER'}")
        slower = slower or inproc[0] > process[0] or not same

    asf, amc = takes[-1][1], takes[-1][2]
    for jobs in (1, 2, 4, 8):
        sets = [(asf, amc, out / f"many-{jobs}-{k}.bvh") for k in range(32)]
        start = time.perf_counter()
        results = pellwick.convert_many(sets, jobs=jobs)
        seconds = time.perf_counter() - start
        assert all(r.ok for r in results)
        print(f"convert_many, 32 sets of {takes[-1][0]}, jobs={jobs}: {seconds * 1e3:.0f} ms")
        for _, _, bvh in sets:
            bvh.unlink()
    for threads in (1, 8):
        sets = [(asf, amc, out / f"threads-{threads}-{k}.bvh") for k in range(32)]
        start = time.perf_counter()
        with ThreadPoolExecutor(threads) as pool:
            list(pool.map(lambda s: pellwick.convert(*s), sets))
        seconds = time.perf_counter() - start
        print(f"pellwick.convert on {threads} Python threads, 32 sets: {seconds * 1e3:.0f} ms")
        for _, _, bvh in sets:
            bvh.unlink()
    print(f"({os.cpu_count()} cores)")
    shutil.rmtree(folder)
    return 1 if slower else 0


if __name__ == "__main__":
    sys.exit(main())
