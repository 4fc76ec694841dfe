"""The options: the command line's names and rules, read by the same C++ code.

The shared table tests/convert/option_cases.tsv holds values that every
front end must answer alike; the command line's own test and the page's
module test read it too.
"""
import pathlib

import pytest

import pellwick
from pellwick import _pellwick

from conftest import REPO, SAMPLES

CASES = REPO / "tests" / "convert" / "option_cases.tsv"


def _cases():
    for line in CASES.read_text(encoding="utf-8").splitlines():
        if not line or line.startswith("#"):
            continue
        name, value, reason = line.split("\t")
        yield name, value, reason


@pytest.mark.parametrize("name,value,reason", list(_cases()))
def test_shared_cases_get_the_command_lines_answer(tmp_path, cli, name, value, reason):
    keyword = name.replace("-", "_")
    asf, amc = SAMPLES / "humanoid.asf", SAMPLES / "walk.amc"
    if keyword == "jobs":
        call = lambda **options: pellwick.convert_many([(asf, amc, tmp_path / "py.bvh")], **options)
    else:
        call = lambda **options: pellwick.convert(asf, amc, tmp_path / "py.bvh", **options)
    if reason:
        with pytest.raises(ValueError) as raised:
            call(**{keyword: value})
        assert str(raised.value) == reason.replace("{name}", keyword)
        assert not (tmp_path / "py.bvh").exists()
        return
    call(**{keyword: value})
    if keyword == "jobs":
        return
    status, messages = cli(f"--{name}", value.strip(), asf, amc, tmp_path / "cli.bvh")
    assert status == 0, messages
    assert (tmp_path / "py.bvh").read_bytes() == (tmp_path / "cli.bvh").read_bytes()


@pytest.mark.parametrize("options,reason", [
    ({"fps": 0}, 'fps needs a number of frames per second above 0, not "0"'),
    ({"fps": float("nan")}, 'fps needs a number of frames per second above 0, not "nan"'),
    ({"scale": 1e7}, 'scale needs a factor from 0.000001 to 1000000, not "1e+07"'),
    ({"jobs": 100000}, 'jobs needs a whole number from 1 to 4096, not "100000"'),
    ({"fps": 120, "frame_time": 0.01}, "fps and frame_time cannot be given together"),
    ({"offsets": "exact", "exact_offsets": True}, "give offsets or exact_offsets, not both"),
])
def test_numbers_are_held_to_the_same_rules(tmp_path, options, reason):
    with pytest.raises(ValueError) as raised:
        pellwick.convert_many([(SAMPLES / "humanoid.asf", SAMPLES / "walk.amc",
                                tmp_path / "out.bvh")], **options)
    assert str(raised.value) == reason


def test_a_number_gives_the_bytes_of_its_text(tmp_path, cli):
    asf, amc = SAMPLES / "humanoid.asf", SAMPLES / "walk.amc"
    pellwick.convert(asf, amc, tmp_path / "number.bvh", fps=1 / 0.0125, scale=2)
    status, messages = cli("--fps", "80", "--scale", "2", asf, amc, tmp_path / "cli.bvh")
    assert status == 0, messages
    assert (tmp_path / "number.bvh").read_bytes() == (tmp_path / "cli.bvh").read_bytes()


def test_keywords_that_are_no_option_of_the_call_are_type_errors(tmp_path):
    asf, amc = SAMPLES / "humanoid.asf", SAMPLES / "walk.amc"
    for call, keyword in [(lambda **o: pellwick.convert(asf, amc, tmp_path / "a.bvh", **o), "jobs"),
                          (lambda **o: pellwick.convert(asf, amc, tmp_path / "b.bvh", **o), "quiet"),
                          (lambda **o: pellwick.convert(asf, amc, tmp_path / "c.bvh", **o),
                           "frame-time"),
                          (lambda **o: pellwick.read(asf, amc, **o), "speed")]:
        with pytest.raises(TypeError, match=f"unexpected keyword argument '{keyword}'"):
            call(**{keyword: "1"})
    assert not list(tmp_path.iterdir())


def test_the_type_hints_and_the_docstring_list_every_python_option():
    offered = [o["keyword"] for o in _pellwick.option_table() if o["python"]]
    source = pathlib.Path(pellwick.__file__).read_text(encoding="utf-8")
    hinted = source[source.index("class Options(TypedDict"):source.index("class ManyOptions(")]
    hinted += source[source.index("class ManyOptions("):source.index("\n\n\n", source.index(
        "class ManyOptions("))]
    for keyword in offered:
        assert f"\n        {keyword}: " in hinted, keyword
        assert f"    {keyword} (" in pellwick.convert_many.__doc__, keyword


def test_outcomes_and_codes_are_the_cores_named_constants(tmp_path):
    assert [o.name for o in pellwick.Outcome] == ["CONVERTED", "DECLINED", "FAILED", "STOPPED"]
    assert pellwick.ErrorCode.FORMAT_ERROR == 21 and pellwick.ErrorCode.CANNOT_OPEN_FILE == 7
    with pytest.raises(pellwick.InputFileError) as raised:
        pellwick.convert(tmp_path / "none.asf", tmp_path / "none.amc", tmp_path / "out.bvh")
    assert raised.value.code is pellwick.ErrorCode.CANNOT_OPEN_FILE


def test_the_named_constants_are_the_cores_tables():
    from pellwick import _pellwick
    assert {o.name.lower(): o.value for o in pellwick.Outcome} == _pellwick.outcomes
    assert {c.name: c.value for c in pellwick.ErrorCode} == _pellwick.error_codes
