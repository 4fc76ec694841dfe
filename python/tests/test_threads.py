"""convert_many on native threads, and Python threads converting at once."""
import subprocess
import sys
import threading

import pytest

import pellwick
from conftest import SAMPLES, sample_sets


def one_by_one(sets, folder):
    """The bytes of each set converted alone, or the exception type."""
    done = {}
    for asf, amc, bvh in sets:
        out = folder / ("alone-" + bvh.name)
        try:
            pellwick.convert(asf, amc, out)
            done[bvh.name] = out.read_bytes()
            out.unlink()
        except (pellwick.ConversionError, pellwick.OutputExists) as error:
            done[bvh.name] = type(error)
    return done


@pytest.mark.parametrize("jobs", [1, 4])
def test_convert_many_gives_one_result_per_set_in_order(make_take, tmp_path, jobs):
    walk, wave, squat = sample_sets()
    big = make_take(2000, 4)
    out = tmp_path / "out"
    out.mkdir()
    sets = [
        (*big, out / "big.bvh"),
        (*walk, out / "walk.bvh"),
        (*wave, out / "walk.bvh"),  # the same output again: the first set wins
        (SAMPLES / "humanoid.asf", tmp_path / "none.amc", out / "missing.bvh"),
        (*squat, out / "squat.bvh"),
    ]
    results = pellwick.convert_many(sets, jobs=jobs)
    assert [r.bvh for r in results] == [str(s[2]) for s in sets]
    assert [r.outcome for r in results] == ["converted", "converted", "declined", "failed",
                                            "converted"]
    assert isinstance(results[2].error, pellwick.OutputExists)
    assert isinstance(results[3].error, pellwick.InputFileError)
    assert results[3].error.file == str(tmp_path / "none.amc")
    alone = one_by_one([sets[0], sets[1], sets[4]], tmp_path)
    for name in ("big.bvh", "walk.bvh", "squat.bvh"):
        assert (out / name).read_bytes() == alone[name], name
    assert not (out / "missing.bvh").exists()


def test_python_threads_convert_at_once_with_identical_outputs(make_take, tmp_path):
    asf, amc = make_take(2000, 4)
    expected = tmp_path / "expected.bvh"
    pellwick.convert(asf, amc, expected)
    errors = []

    def work(k):
        try:
            for run in range(2):
                pellwick.convert(asf, amc, tmp_path / f"t{k}-{run}.bvh", fps=30)
        except Exception as error:  # noqa: BLE001 - reported by the assertion below
            errors.append(error)

    threads = [threading.Thread(target=work, args=(k,)) for k in range(8)]
    for thread in threads:
        thread.start()
    for thread in threads:
        thread.join()
    assert errors == []
    reference = pellwick.convert_text(asf.read_text(), amc.read_text(), fps=30).encode()
    for k in range(8):
        for run in range(2):
            assert (tmp_path / f"t{k}-{run}.bvh").read_bytes() == reference


def test_the_interpreter_runs_other_threads_while_a_conversion_runs(make_take, tmp_path):
    # The counting thread starts when the conversion's first progress call
    # is made. With a switch interval far longer than the conversion, a
    # conversion that kept the lock would let it run only after returning,
    # so its last progress call would still see a count of zero.
    asf, amc = make_take(5000)
    counted = [0]
    started, stop = threading.Event(), threading.Event()

    def count():
        started.wait()
        while not stop.is_set():
            counted[0] += 1

    def progress(stage, frame, total):
        started.set()
        seen.append(counted[0])

    seen = []
    old = sys.getswitchinterval()
    sys.setswitchinterval(0.5)
    counter = threading.Thread(target=count)
    counter.start()
    try:
        pellwick.convert(asf, amc, tmp_path / "out.bvh", progress=progress)
    finally:
        started.set()
        stop.set()
        counter.join()
        sys.setswitchinterval(old)
    assert len(seen) >= 2
    assert seen[-1] > 0


@pytest.mark.parametrize("sets", [["abc"], "abc", [("a.asf", "b.amc")], [("a", "b", 3)], [b"x.asf"]],
                         ids=["a str as a set", "a str as the sets", "two paths", "a number",
                              "bytes as a set"])
def test_convert_many_refuses_what_is_no_set_of_triples(sets, tmp_path):
    with pytest.raises((TypeError, ValueError)) as caught:
        pellwick.convert_many(sets)
    assert "set" in str(caught.value) or "paths" in str(caught.value)
    assert list(tmp_path.iterdir()) == []


def test_import_pellwick_leaves_numpy_to_read():
    code = ("import sys, pellwick; assert 'numpy' not in sys.modules; "
            "pellwick.read(sys.argv[1], sys.argv[2]); assert 'numpy' in sys.modules")
    subprocess.run([sys.executable, "-c", code, str(SAMPLES / "humanoid.asf"),
                    str(SAMPLES / "walk.amc")], check=True)


def test_convert_many_reports_each_set_done_and_stops_when_progress_raises(tmp_path):
    asf, amc = sample_sets()[0]
    sets = [(asf, amc, tmp_path / f"p{k}.bvh") for k in range(6)]
    seen = []
    results = pellwick.convert_many(sets, jobs=2,
                                    progress=lambda done, total: seen.append((done, total)))
    assert [r.outcome for r in results] == ["converted"] * 6
    assert sorted(seen) == [(k, 6) for k in range(1, 7)]

    class Stop(Exception):
        pass

    def stop(done, total):
        raise Stop()

    more = [(asf, amc, tmp_path / f"q{k}.bvh") for k in range(6)]
    with pytest.raises(Stop):
        pellwick.convert_many(more, jobs=1, progress=stop)
    assert len(list(tmp_path.glob("q*.bvh"))) == 1
