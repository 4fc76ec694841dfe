// Tolerant reading of skeleton files and the findings of suspicious input.
//
// The invariants: a file that the fixed rules accept converts to the same
// bytes with tolerant; a file that only the tolerant reading takes converts
// to exactly what the fixed rules make of the same file mended by hand; the
// fixed rules refuse it with a message that names --tolerant. Findings never
// change what is read.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "branching_take.h"
#include "convert/convert.h"
#include "formats/asf_reader.h"
#include "model/mocap_model.h"
#include "small_take.h"
#include "test_support.h"
#include "testing/synthetic_take.h"

namespace pellwick {
namespace {

struct Converted {
  bool ok = false;
  std::string bvh;
  std::vector<std::string> errors;    // the first lines of the messages
  std::vector<std::string> warnings;  // whole warning texts, without the line end
};

Converted Convert(const std::string& asf, const std::string& amc, bool tolerant) {
  ConversionOptions options;
  options.tolerant = tolerant;
  Converted converted;
  const ConversionResult result =
      ConvertText(asf, amc, converted.bvh, options, {.asf = "t.asf", .amc = "t.amc"});
  converted.ok = result.converted();
  for (const Diagnostic& d : result.diagnostics) {
    const std::string text = d.TextWithHint(kTolerantHint);
    std::string first = text.substr(0, text.find('\n'));
    (d.warning ? converted.warnings : converted.errors).push_back(first);
  }
  return converted;
}

// One frame for the skeleton in text: the root's six values, then every bone
// with degrees of freedom and a value for each (empty when the fixed rules
// refuse the skeleton).
std::string MotionFor(const std::string& asf, bool tolerant = false) {
  MocapModel model;
  test::Capture quiet;
  if (!ReadAsfText(asf, "t.asf", model, {.tolerant = tolerant, .notes = nullptr, .warn = false})) {
    return "";
  }
  std::string text = "1\nroot 1 2 3 10 20 30\n";
  int value = 0;
  for (const auto& [name, bone] : model.bones) {
    if (bone->dofCount == 0) continue;
    text += name;
    for (int i = 0; i < bone->dofCount; ++i) {
      text += ' ';
      text += std::to_string(5 + 7 * value++ % 60);
    }
    text += '\n';
  }
  return text;
}

constexpr const char* kRootBlock =
    ":root\n  order TX TY TZ RX RY RZ\n  axis XYZ\n  position 1 2 3\n  orientation 0 0 0\n";

constexpr const char* kBoneData =
    ":bonedata\n"
    "  begin\n    name spine\n    direction 0 1 0\n    length 2\n    axis 0 0 10 XYZ\n"
    "    dof rx ry rz\n  end\n"
    "  begin\n    name Neck\n    direction 0 1 0\n    length 1\n    axis 5 0 0 XYZ\n"
    "    dof rx rz\n  end\n"
    "  begin\n    name Head\n    direction 0 0.6 0.8\n    length 1.5\n    axis 0 0 0 XYZ\n"
    "    dof ry\n  end\n"
    "  begin\n    name lleg\n    direction 0 -1 0\n    length 4\n    axis 0 20 0 ZYX\n"
    "    dof rx\n  end\n";

// The order of a parent's children follows the order in which the lines
// are read: Neck before lleg below spine.
constexpr const char* kMendedHierarchy =
    ":hierarchy\n  begin\n    root spine\n    spine Neck\n    Neck Head\n    spine lleg\n  end\n";

const std::string kHeader =
    ":version 1.10\n:name hero\n:units\n  mass 1\n  angle deg\n:documentation\n";
const std::string kMended = kHeader + kRootBlock + kBoneData + kMendedHierarchy;

struct Pair {
  const char* what;
  std::string tolerant;               // a file only the tolerant reading takes
  std::string mended;                 // the same file mended by hand
  std::vector<std::string> warnings;  // what the tolerant reading reports
};

std::vector<Pair> Pairs() {
  const std::string order =
      "keyword blocks out of the order :units, :documentation, :root, "
      ":bonedata, :hierarchy";
  std::string units = kMended;
  units.replace(units.find("  angle deg"), 11, "  time 30\n  angle deg\n  force 1");
  std::string root = kMended;
  root.replace(root.find("  axis XYZ"), 10, "  id 0\n  axis XYZ\n  colour red");
  return {
      {"hierarchy lines before their parents",
       kHeader + kRootBlock + kBoneData +
           ":hierarchy\n  begin\n    Neck Head\n    spine Neck\n    root spine\n"
           "    spine lleg\n  end\n",
       kMended,
       {"warning: t.asf: hierarchy lines whose parent is attached only by a later line (2 times, "
        "first at line 43)"}},
      {"keyword blocks out of order, :units and :documentation missing",
       std::string(":name hero\n") + kRootBlock + kMendedHierarchy + kBoneData + ":version 1.10\n",
       ":version 1.10\n:name hero\n:units\n:documentation\n" + std::string(kRootBlock) + kBoneData +
           kMendedHierarchy,
       {"warning: t.asf: " + order + " (1 time, at line 14)",
        "warning: t.asf: \":version\" or \":name\" after \":units\", outside the documentation (1 "
        "time, at line 43)",
        "warning: t.asf: no \":units\" block (1 time, at line 1)",
        "warning: t.asf: no \":documentation\" block (1 time, at line 1)"}},
      {"units lines of no known kind",
       units,
       kMended,
       {"warning: t.asf: units lines of none of the kinds mass, length, angle, skipped (2 times, "
        "first at line 5)"}},
      {"root lines of no known kind",
       root,
       kMended,
       {"warning: t.asf: root lines of none of the kinds order, axis, position, orientation, "
        "skipped (2 times, first at line 9)"}},
      {"the root's children on two lines",
       kHeader + kRootBlock + kBoneData +
           ":hierarchy\n  begin\n    root spine\n    spine Neck\n    Neck Head\n    root lleg\n"
           "  end\n",
       kHeader + kRootBlock + kBoneData +
           ":hierarchy\n  begin\n    root spine lleg\n    spine Neck\n    Neck Head\n  end\n",
       {"warning: t.asf: the root's children listed on more than one hierarchy line, all read (1 "
        "time, at line 46)"}},
      {"a keyword block of another writer",
       kHeader + kRootBlock + kBoneData + kMendedHierarchy + ":skin\n  hero.skn\n",
       kMended,
       {"warning: t.asf: blocks of keywords this reader does not know, skipped (1 time, at line "
        "48)"}},
  };
}

TEST(asf_tolerant, reads_what_the_fixed_rules_read_of_the_mended_file) {
  for (const Pair& pair : Pairs()) {
    SCOPED_TRACE(pair.what);
    const std::string amc = MotionFor(pair.mended);
    ASSERT_FALSE(amc.empty());
    const Converted mended = Convert(pair.mended, amc, false);
    ASSERT_TRUE(mended.ok);
    EXPECT_TRUE(mended.errors.empty() && mended.warnings.empty());
    const Converted tolerant = Convert(pair.tolerant, amc, true);
    ASSERT_TRUE(tolerant.ok) << (tolerant.errors.empty() ? "" : tolerant.errors[0]);
    EXPECT_EQ(tolerant.bvh, mended.bvh);
    EXPECT_EQ(tolerant.warnings, pair.warnings);
    // The fixed rules refuse the file, and say that --tolerant reads it.
    const Converted fixed = Convert(pair.tolerant, amc, false);
    EXPECT_FALSE(fixed.ok);
    ASSERT_EQ(fixed.errors.size(), 1u);
    const std::string end = std::string(kTolerantHint) + " !";
    EXPECT_TRUE(fixed.errors[0].ends_with(end)) << fixed.errors[0];
    EXPECT_TRUE(fixed.warnings.empty());
  }
}

TEST(asf_tolerant, files_the_fixed_rules_accept_convert_to_the_same_bytes) {
  std::vector<std::pair<std::string, std::string>> files = {
      {"small", test::kSmallAsf},
      {"branching", test::kBranchingAsf},
      {"humanoid", synthetic::SkeletonText()},
      {"varied", synthetic::VariedSkeletonText()},
      {"mended", kMended},
  };
  for (const auto& entry : std::filesystem::directory_iterator(PELLWICK_ASF_CORPUS)) {
    files.emplace_back(entry.path().filename().string(), test::ReadFile(entry.path().string()));
  }
  int accepted = 0;
  for (const auto& [name, asf] : files) {
    SCOPED_TRACE(name);
    const std::string amc = MotionFor(asf);
    if (amc.empty()) continue;  // the fixed rules refuse it
    ++accepted;
    const Converted fixed = Convert(asf, amc, false);
    const Converted tolerant = Convert(asf, amc, true);
    EXPECT_EQ(tolerant.ok, fixed.ok);
    EXPECT_EQ(tolerant.bvh, fixed.bvh);
    EXPECT_EQ(tolerant.errors, fixed.errors);
  }
  EXPECT_GE(accepted, 10);
}

TEST(asf_tolerant, refusals_of_the_tolerant_reading) {
  struct Case {
    const char* what;
    std::string text;
    std::string fixed;     // the fixed rules' first line
    std::string tolerant;  // the tolerant reading's first line
  };
  std::string twice = kMended;
  twice.insert(twice.find(":bonedata"), kRootBlock);
  const std::string lost =
      kHeader + kRootBlock + kBoneData +
      ":hierarchy\n  begin\n    root spine\n    Neck Head\n    lleg Neck\n  end\n";
  const std::string noRoot = kHeader + kBoneData + kMendedHierarchy;
  const std::vector<Case> cases = {
      {"a parent that is never attached", lost,
       "Error:  Invalid ASF Hierarchy format: t.asf, line 44: the hierarchy attaches Head to Neck "
       "before Neck is attached !",
       "Error:  Invalid ASF Hierarchy format: t.asf, line 44: the hierarchy attaches Head to Neck, "
       "but Neck is never attached !"},
      {"a keyword block twice", twice,
       "Error:  Invalid ASF Root format: t.asf, line 12: \":root\" is no root line: the root has "
       "order, axis, position and orientation lines !",
       "Error:  Invalid ASF Hierarchy format: t.asf, line 12: the keyword \":root\" comes a second "
       "time (first at line 7) !"},
      {"no :root", noRoot,
       "Error:  Invalid ASF Hierarchy format: t.asf, line 7: the keyword \":root\" is missing "
       "before \":bonedata\"; the keywords come in the order :units, :documentation, :root, "
       ":bonedata, :hierarchy !",
       "Error:  Invalid ASF Hierarchy format: t.asf, line 42: the keyword \":root\" is missing; a "
       "skeleton has :root, :bonedata and :hierarchy blocks !"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string amc = "1\nroot 0 0 0 0 0 0\n";
    EXPECT_EQ(Convert(c.text, amc, false).errors, std::vector<std::string>{c.fixed});
    EXPECT_EQ(Convert(c.text, amc, true).errors, std::vector<std::string>{c.tolerant});
  }
}

TEST(asf_tolerant, a_chain_listed_from_its_end_is_read_in_order) {
  // Every line waits until the last one, which releases them one by one.
  std::string asf = ":units\n:documentation\n:root\norder tx ty tz rx ry rz\n:bonedata\n";
  std::string mended = ":hierarchy\nbegin\nroot b1\n";
  std::string reversed;
  for (int i = 1; i <= 900; ++i) {
    asf += "begin\nname b";
    asf += std::to_string(i);
    asf += "\ndirection 0 1 0\nlength 1\ndof rx\nend\n";
    if (i < 900) {
      std::string line(1, 'b');
      line += std::to_string(i);
      line += " b";
      line += std::to_string(i + 1);
      line += '\n';
      mended += line;
      reversed.insert(0, line);
    }
  }
  const std::string amc = MotionFor(asf + mended + "end\n");
  const Converted fixed = Convert(asf + mended + "end\n", amc, false);
  const Converted tolerant =
      Convert(asf + ":hierarchy\nbegin\n" + reversed + "root b1\nend\n", amc, true);
  ASSERT_TRUE(fixed.ok);
  ASSERT_TRUE(tolerant.ok);
  EXPECT_EQ(tolerant.bvh, fixed.bvh);
  ASSERT_EQ(tolerant.warnings.size(), 1u);
  EXPECT_NE(tolerant.warnings[0].find("(899 times, first at line 5408)"), std::string::npos)
      << tolerant.warnings[0];
}

// Suspicious input: each case changes one line of the small skeleton.
struct Suspect {
  const char* what;
  const char* from;
  const char* to;
  std::string finding;  // the text after "warning: t.asf: "; empty for none
};

std::string Replaced(const Suspect& s) {
  std::string text = test::kSmallAsf;
  const std::size_t at = text.find(s.from);
  EXPECT_NE(at, std::string::npos) << s.from;
  if (at != std::string::npos) text.replace(at, std::string_view(s.from).size(), s.to);
  return text;
}

TEST(asf_tolerant, suspicious_input_is_found_and_changes_nothing) {
  const std::string far = "directions far from unit length, whose bones' offsets scale with them";
  const std::string noNumber =
      "number text that is no number, read as 0 or as the number it starts with";
  const std::vector<Suspect> cases = {
      {"a long direction", "direction 0 -1 0\n    length 7", "direction 0 -2 0\n    length 7",
       far + " (first: bone lfemur, length 2) (1 time, at line 18)"},
      {"a short direction, 2% off", "direction 0 1 0", "direction 0 0.98 0",
       far + " (first: bone head, length 0.98) (1 time, at line 38)"},
      {"a direction within 1%", "direction 0 1 0", "direction 0 1.009 0", ""},
      {"a zero direction", "direction 0 1 0", "direction 0 0 0",
       far + " (first: bone head, length 0) (1 time, at line 38)"},
      {"nan in a direction", "direction 0 1 0", "direction nan 1 0",
       noNumber + " (first: \"nan\" in the direction of bone head, read as 0) (1 time, at line "
                  "38)"},
      {"a decimal comma in a length", "length 7", "length 7,5",
       noNumber + " (first: \"7,5\" in the length of bone lfemur, read as 7) (1 time, at line 19)"},
      {"hexadecimal in an axis", "axis 0 0 20 XYZ", "axis 0x10 0 20 XYZ",
       noNumber + " (first: \"0x10\" in the axis of bone lfemur, read as 0) (1 time, at line 20)"},
      {"a position short of a number", "position 0 0 0", "position 0 0",
       noNumber + " (first: no third number in the position of the root, read as 0) (1 time, at "
                  "line 12)"},
      {"an axis angle beyond a turn", "axis 0 0 20 XYZ", "axis 0 0 -400 XYZ",
       "axis angles beyond 360 degrees either way (first: -400 in the axis of bone lfemur) (1 "
       "time, at line 20)"},
      {"an axis angle of a full turn", "axis 0 0 20 XYZ", "axis 0 0 360 XYZ", ""},
      {"angles in radians", "angle deg", "Angle RAD",
       "angles given in radians, which are read as degrees all the same (first: \"Angle RAD\") (1 "
       "time, at line 6)"},
      {"a dof that is no channel", "dof rx\n", "dof rx Rw\n",
       "dof names that are no channel (tx, ty, tz, rx, ry, rz, l), which move nothing (first: "
       "\"Rw\" of bone ltibia) (1 time, at line 32)"},
  };
  for (const Suspect& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string asf = Replaced(c);
    const std::string amc = MotionFor(asf);
    ASSERT_FALSE(amc.empty());
    const Converted fixed = Convert(asf, amc, false);
    const Converted tolerant = Convert(asf, amc, true);
    ASSERT_TRUE(fixed.ok && tolerant.ok);
    EXPECT_EQ(tolerant.bvh, fixed.bvh);
    EXPECT_TRUE(fixed.warnings.empty());
    const std::vector<std::string> expected =
        c.finding.empty() ? std::vector<std::string>{}
                          : std::vector<std::string>{"warning: t.asf: " + c.finding};
    EXPECT_EQ(tolerant.warnings, expected);
    // The same as notes for --check, with or without tolerant.
    for (const bool tolerantNotes : {false, true}) {
      MocapModel model;
      std::vector<Diagnostic> notes;
      std::vector<Diagnostic> shown;
      ScopedDiagnostics collect(shown);
      ASSERT_TRUE(ReadAsfText(asf, "t.asf", model,
                              {.tolerant = tolerantNotes, .notes = &notes, .warn = false}));
      EXPECT_TRUE(shown.empty());
      ASSERT_EQ(notes.size(), c.finding.empty() ? 0u : 1u);
      if (!notes.empty()) {
        EXPECT_EQ(notes[0].text, "note: t.asf: " + c.finding + "\n");
      }
    }
  }
}

TEST(asf_tolerant, each_kind_is_reported_once_per_file_with_its_count) {
  std::string asf = test::kSmallAsf;
  for (const auto& [from, to] : std::vector<std::pair<std::string, std::string>>{
           {"direction 0 -1 0\n    length 7", "direction 0 -2 0\n    length 7,5"},
           {"direction 0 -1 0\n    length 6", "direction 0 3 0\n    length 6"},
           {"direction 0 1 0", "direction 0 0.5 0"},
           {"position 0 0 0", "position 0 nan 0"}}) {
    asf.replace(asf.find(from), from.size(), to);
  }
  const Converted tolerant = Convert(asf, MotionFor(asf), true);
  ASSERT_TRUE(tolerant.ok);
  // In the order first found: the root's position, then lfemur's lines.
  EXPECT_EQ(tolerant.warnings,
            (std::vector<std::string>{
                "warning: t.asf: number text that is no number, read as 0 or as the number it "
                "starts with (first: \"nan\" in the position of the root, read as 0) (2 times, "
                "first at line 12)",
                "warning: t.asf: directions far from unit length, whose bones' offsets scale with "
                "them (first: bone lfemur, length 2) (3 times, first at line 18)"}));
}

}  // namespace
}  // namespace pellwick
