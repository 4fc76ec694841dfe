"""The editing options: the same bytes from Python as from the command line,
and the same refusals, for whole sets of edits at once."""
import pytest

import pellwick

from conftest import SAMPLES

EDITS = [
    ({"preset": "cmu"}, ["--preset", "cmu"]),
    ({"fps": 120, "resample": 30, "rest_frame": True},
     ["--fps", "120", "--resample", "30", "--rest-frame"]),
    ({"fps": 120, "resample": 50, "units": "cm", "portable_root": True},
     ["--fps", "120", "--resample", "50", "--units", "cm", "--portable-root"]),
    ({"first_frame": 10, "last_frame": 40, "drop_groups": "fingers,fixed", "root_name": "Hips"},
     ["--first-frame", "10", "--last-frame", "40", "--drop-groups", "fingers,fixed",
      "--root-name", "Hips"]),
    ({"start_time": 0.5, "drop_bones": "lhumerus,rtoes", "joint_names": "rig.map"},
     ["--start-time", "0.5", "--drop-bones", "lhumerus,rtoes", "--joint-names", "rig.map"]),
]


@pytest.mark.parametrize("keywords,arguments", EDITS)
def test_edits_give_the_command_lines_bytes(tmp_path, cli, keywords, arguments):
    asf, amc = SAMPLES / "humanoid.asf", SAMPLES / "walk.amc"
    if "joint_names" in keywords:  # a map of some of the sample's bones, on both sides
        rig = tmp_path / "rig.map"
        rig.write_text("# two bones\nroot Hips\n\nlfemur LeftUpLeg  # thigh\n")
        keywords = dict(keywords, joint_names=str(rig))
        arguments = arguments[:-1] + [str(rig)]
    pellwick.convert(asf, amc, tmp_path / "py.bvh", **keywords)
    status, messages = cli(*arguments, asf, amc, tmp_path / "cli.bvh")
    assert status == 0, messages
    assert (tmp_path / "py.bvh").read_bytes() == (tmp_path / "cli.bvh").read_bytes()
    text = pellwick.convert_text(asf.read_bytes(), amc.read_bytes(), **keywords)
    assert text.encode("utf-8") == (tmp_path / "cli.bvh").read_bytes()


def test_a_bad_map_is_refused_with_its_line_and_nothing_is_written(tmp_path):
    asf, amc = SAMPLES / "humanoid.asf", SAMPLES / "walk.amc"
    bad = tmp_path / "rig.map"
    bad.write_text("root Hips\nlfemur LeftUpLeg\nlfemur LeftThigh\n")
    with pytest.raises(ValueError) as raised:
        pellwick.convert(asf, amc, tmp_path / "out.bvh", joint_names=str(bad))
    assert str(raised.value) == (f"joint_names: {bad}, line 3: the bone lfemur is named "
                                 "already on line 2")
    unknown = tmp_path / "unknown.map"
    unknown.write_text("# rig\nlfemr LeftUpLeg\n")
    with pytest.raises(pellwick.ConversionError) as failed:
        pellwick.convert(asf, amc, tmp_path / "out.bvh", joint_names=str(unknown))
    assert f"{unknown}, line 2: the skeleton has no bone lfemr" in str(failed.value)
    assert not (tmp_path / "out.bvh").exists()
