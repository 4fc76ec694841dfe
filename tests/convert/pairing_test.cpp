// The pairing rule over a table of folder layouts, each with the skeleton
// (or the problem) every motion gets; and the note of a motion whose bones
// its paired skeleton lacks.
#include "convert/pairing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "convert/convert.h"
#include "small_take.h"

namespace pellwick {
namespace {

// What one motion gets: its skeleton and rule, or (skeleton empty) the
// problem and the candidates.
struct Paired {
  std::string motion;
  std::string skeleton;
  PairingRule rule = PairingRule::kNone;
  std::string problem = {};
  std::vector<std::string> candidates = {};
};

struct Layout {
  const char* what;
  std::vector<std::string> paths;
  std::vector<Paired> motions;
};

TEST(pairing, each_layout_gives_its_pairs) {
  using enum PairingRule;
  const Layout layouts[] = {
      {"CMU: subject prefixes, several subjects in one folder",
       {"01.asf", "01_01.amc", "02_01.amc", "02.asf", "01_02.amc", "03.asf", "03_01.amc"},
       {{"01_01.amc", "01.asf", kSubjectName},
        {"02_01.amc", "02.asf", kSubjectName},
        {"01_02.amc", "01.asf", kSubjectName},
        {"03_01.amc", "03.asf", kSubjectName}}},
      {"CMU tree: one subject per folder",
       {"cmu/07/07.asf", "cmu/07/07_12.amc", "cmu/08/08.asf", "cmu/08/08_01.amc"},
       {{"cmu/07/07_12.amc", "cmu/07/07.asf", kSubjectName},
        {"cmu/08/08_01.amc", "cmu/08/08.asf", kSubjectName}}},
      {"HDM05: one skeleton per folder, named otherwise",
       {"/data/bd/HDM_bd.asf", "/data/bd/HDM_bd_01-01_01_120.amc", "/data/mm/HDM_mm.asf",
        "/data/mm/HDM_mm_03-02_01_120.amc"},
       {{"/data/bd/HDM_bd_01-01_01_120.amc", "/data/bd/HDM_bd.asf", kOnlyInFolder},
        {"/data/mm/HDM_mm_03-02_01_120.amc", "/data/mm/HDM_mm.asf", kOnlyInFolder}}},
      {"the base name without '_' is the prefix",
       {"walk.asf", "run.asf", "walk.amc", "run.amc"},
       {{"walk.amc", "walk.asf", kSubjectName}, {"run.amc", "run.asf", kSubjectName}}},
      {"nested folders: a motion below the skeleton's folder takes the only skeleton given",
       {"subject/skel.asf", "subject/takes/a.amc", "subject/takes/deeper/b.amc"},
       {{"subject/takes/a.amc", "subject/skel.asf", kOnlyGiven},
        {"subject/takes/deeper/b.amc", "subject/skel.asf", kOnlyGiven}}},
      {"nested folders with several skeletons: none for a folder without one",
       {"a/a.asf", "b/b.asf", "a/a_1.amc", "c/c_1.amc"},
       {{"a/a_1.amc", "a/a.asf", kSubjectName},
        {"c/c_1.amc",
         "",
         kNone,
         "No skeleton for c/c_1.amc: its folder holds no skeleton, and there are 2 elsewhere to "
         "choose from: a/a.asf, b/b.asf",
         {"a/a.asf", "b/b.asf"}}}},
      {"two candidates in the folder, neither named by the prefix",
       {"s/male.asf", "s/female.asf", "s/07_01.amc"},
       {{"s/07_01.amc",
         "",
         kNone,
         "No skeleton for s/07_01.amc: its folder holds 2 skeletons, and none is named 07.asf: "
         "s/male.asf, s/female.asf",
         {"s/male.asf", "s/female.asf"}}}},
      {"the prefix decides between two skeletons of the folder",
       {"s/male.asf", "s/female.asf", "s/female_01.amc"},
       {{"s/female_01.amc", "s/female.asf", kSubjectName}}},
      {"a skeleton of the folder wins over a prefix match elsewhere",
       {"x/07.asf", "y/other.asf", "y/07_01.amc"},
       {{"y/07_01.amc", "y/other.asf", kOnlyInFolder}}},
      {"no skeleton at all",
       {"07_01.amc", "notes.txt"},
       {{"07_01.amc", "", kNone, "No skeleton for 07_01.amc: no skeleton (.asf file) is given"}}},
      {"upper-case extensions, both ways",
       {"07.ASF", "07_01.AMC", "08.Asf", "08_01.amc"},
       {{"07_01.AMC", "07.ASF", kSubjectName}, {"08_01.amc", "08.Asf", kSubjectName}}},
      {"the same name twice, by the case of the extension: two candidates",
       {"07.asf", "07.ASF", "07_01.amc"},
       {{"07_01.amc",
         "",
         kNone,
         "No skeleton for 07_01.amc: 2 skeletons of its folder are named 07: 07.asf, 07.ASF",
         {"07.asf", "07.ASF"}}}},
      {"the name's own case is kept: Walk.asf is not walk",
       {"Walk.asf", "walk.asf", "walk_1.amc"},
       {{"walk_1.amc", "walk.asf", kSubjectName}}},
      {"a skeleton given twice counts once",
       {"a.asf", "x/m.amc", "a.asf"},
       {{"x/m.amc", "a.asf", kOnlyGiven}}},
      {"names with blanks and non-ASCII letters",
       {"Sujet \xc3\xa9t\xc3\xa9/J\xc3\xbcrgen M.asf",
        "Sujet \xc3\xa9t\xc3\xa9/J\xc3\xbcrgen M_saut 1.amc", "Sujet \xc3\xa9t\xc3\xa9/autre.asf"},
       {{"Sujet \xc3\xa9t\xc3\xa9/J\xc3\xbcrgen M_saut 1.amc",
         "Sujet \xc3\xa9t\xc3\xa9/J\xc3\xbcrgen M.asf", kSubjectName}}},
      {"backslashes separate folders as slashes do",
       {"C:\\mocap\\07\\07.asf", "C:\\mocap\\07\\07_01.amc", "C:\\mocap\\08\\08.asf"},
       {{"C:\\mocap\\07\\07_01.amc", "C:\\mocap\\07\\07.asf", kSubjectName}}},
      {"other files and bare extensions pass over; a name that only contains .amc is no motion",
       {"take.asf", "take.amc.txt", "take.bvh", "take.amc"},
       {{"take.amc", "take.asf", kSubjectName}}},
  };
  for (const Layout& layout : layouts) {
    SCOPED_TRACE(layout.what);
    const std::vector<MotionPairing> got = PairTakes(layout.paths);
    ASSERT_EQ(got.size(), layout.motions.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
      const Paired& want = layout.motions[i];
      EXPECT_EQ(got[i].motion, want.motion);
      EXPECT_EQ(got[i].skeleton, want.skeleton) << want.motion;
      EXPECT_EQ(got[i].rule, want.rule) << want.motion;
      EXPECT_EQ(got[i].problem, want.problem) << want.motion;
      EXPECT_EQ(got[i].candidates, want.candidates) << want.motion;
    }
  }
}

TEST(pairing, a_problem_names_five_candidates_and_counts_the_rest) {
  const std::vector<std::string> paths = {"s1/s.asf", "s2/s.asf", "s3/s.asf",
                                          "s4/s.asf", "s5/s.asf", "s6/s.asf",
                                          "s7/s.asf", "s8/s.asf", "loose/x.amc"};
  const std::vector<MotionPairing> got = PairTakes(paths);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].candidates.size(), 8u);
  EXPECT_EQ(got[0].problem,
            "No skeleton for loose/x.amc: its folder holds no skeleton, and there are 8 elsewhere "
            "to choose from: s1/s.asf, s2/s.asf, s3/s.asf, s4/s.asf, s5/s.asf and 3 more");
}

// A motion paired with another subject's skeleton fails with the reader's
// message and the note that the rule chose that skeleton; a failure of
// another kind gets no note.
TEST(pairing, a_motion_whose_bones_the_skeleton_lacks_is_told_it_was_paired_by_rule) {
  const test::TempDir dir;
  const std::string asf = dir.Write("01.asf", test::kSmallAsf);
  const std::string amc =
      dir.Write("01_01.amc", ":FULLY-SPECIFIED\n:DEGREES\n1\nroot 1 2 3 4 5 6\nrhand 1\n");
  ConversionResult result = ConvertFiles(asf, amc, dir.File("01_01.bvh"), {});
  ASSERT_FALSE(result.converted());
  const std::string before = result.Messages();
  EXPECT_TRUE(AddPairingHint(result.diagnostics, asf));
  const std::string after = result.Messages();
  const std::string note = " (" + asf +
                           " was paired with this motion by its name and folder: a skeleton "
                           "without the motion's bones is usually another subject's)";
  const std::string lacked = "the line names bone rhand, which the skeleton does not have";
  ASSERT_NE(before.find(lacked), std::string::npos) << before;
  std::string expected = before;
  expected.insert(before.find(lacked) + lacked.size(), note);
  EXPECT_EQ(after, expected);
  EXPECT_FALSE(test::Exists(dir.File("01_01.bvh")));

  const std::string shortLine = dir.Write("01_02.amc", ":FULLY-SPECIFIED\n:DEGREES\n1\nroot 1\n");
  ConversionResult other = ConvertFiles(asf, shortLine, dir.File("01_02.bvh"), {});
  ASSERT_FALSE(other.converted());
  const std::string otherBefore = other.Messages();
  EXPECT_FALSE(AddPairingHint(other.diagnostics, asf));
  EXPECT_EQ(other.Messages(), otherBefore);
}

}  // namespace
}  // namespace pellwick
