/*
 * Checks the skeleton reader by feeding it texts and comparing the model it fills or the
 * diagnostics it reports. Asf and Block assemble whole files; Read passes such a text through a
 * temporary file and ReadText hands it over directly, collecting reports in an Outcome. Blocks and
 * the root_block test go one level lower and give ready-made lines to ReadBoneData and
 * ParseBoneBlock. Several expected messages hold fixed line numbers that follow from the layout
 * Asf writes, so the helpers and the expectations have to change together.
 */
#include "formats/asf_reader.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "formats/asf_bone_block.h"
#include "model/mocap_model.h"
#include "support/diagnostics.h"
#include "test_support.h"

namespace pellwick {
namespace {

using test::Capture;
using test::TempDir;

// A skeleton file from its parts; each part is a run of lines.
std::string Asf(const std::string& root, const std::string& bones, const std::string& hierarchy,
                const std::string& units = "mass 1.0\nlength 0.45\nangle deg\n") {
  return "# header line, ignored\n:version 1.10\n:name test\n:units\n" + units +
         ":documentation\nfree text :bonedata-free\n:root\n" + root + ":bonedata\n" + bones +
         ":hierarchy\n" + hierarchy;
}

// Four lines, a length that the fixed line numbers in the refusal cases count on.
constexpr const char* kRoot =
    "order TX TY TZ RX RY RZ\naxis XYZ\nposition 0 0 0\norientation 0 0 0\n";

std::string Block(const std::string& name, const std::string& extra = "dof rx ry rz\n") {
  // A default block is seven lines long. An extra replaces the dof line rather than joining it,
  // and stands after the other fields: "length 1e400\n" gives a block with two length lines, of
  // which the second is the one under test.
  return "begin\nname " + name + "\ndirection 0 1 0\nlength 1\naxis 0 0 0 XYZ\n" + extra + "end\n";
}

// Reads text as a skeleton file.
bool Read(MocapModel& model, const std::string& text) {
  // The directory object lives until the function returns, so the file outlasts the read. The
  // model is the caller's and can be inspected afterwards.
  TempDir dir;
  return ReadAsf(dir.Write("s.asf", text), model);
}

TEST(asf_reader, reads_every_section_in_order) {
  MocapModel model;
  Capture capture;
  // The units part mixes capitals, leading blanks and a tab, so the values checked below also show
  // that such lines are normalised before they are read.
  const std::string text =
      Asf(kRoot, Block("lhip") + Block("lknee") + Block("spine"),
          "begin\nroot lhip spine\nlhip lknee\nend\n", "MASS 2.5\n  Length\t0.45\nangle deg\n");
  TempDir dir;
  const std::string path = dir.Write("s.asf", text);
  ASSERT_TRUE(ReadAsf(path, model));
  EXPECT_TRUE(capture.messages.empty());
  EXPECT_EQ(capture.statuses, std::vector<std::string>{"Parsing " + path});
  EXPECT_EQ(model.mass, 2.5);
  EXPECT_EQ(model.lengthUnit, 0.45);
  EXPECT_TRUE(model.anglesInDegrees);
  ASSERT_NE(model.root, nullptr);
  // The extra parentheses are needed: commas inside braces would otherwise split the macro's
  // arguments. A list of one element, as in the next test, does without them.
  EXPECT_EQ(model.root->dofs,
            (std::vector<DofKind>{kDofTx, kDofTy, kDofTz, kDofRx, kDofRy, kDofRz}));
  ASSERT_NE(model.hierarchyRoot, nullptr);
  // Bones and tree nodes refer to each other: a node gives its bone, and a bone points back to its
  // node. The root bone must point at the very node the model holds as the top of the tree.
  EXPECT_EQ(model.root->node, model.hierarchyRoot.get());
  ASSERT_EQ(model.hierarchyRoot->ChildCount(), 2);
  EXPECT_EQ(model.hierarchyRoot->ChildAt(0)->bone, model.FindBone("lhip"));
  EXPECT_EQ(model.hierarchyRoot->ChildAt(1)->bone, model.FindBone("spine"));
  // Depth counts from 0 at the root, so lhip is at 1 and lknee, attached to lhip by the second
  // hierarchy line, is at 2.
  EXPECT_EQ(model.FindBone("lknee")->node->depth, 2);
  EXPECT_EQ(model.FindBone("lknee")->node->parent, model.FindBone("lhip")->node);
}

TEST(asf_reader, keywords_names_and_separators_are_case_and_tab_insensitive) {
  MocapModel model;
  Capture capture;
  // This is also a minimal file: no :version or :name, an empty documentation section, a bone
  // without direction, length or axis, and a last "END" with no newline after it.
  const std::string text =
      ":UNITS\nANGLE DEG\n:DOCUMENTATION\n:ROOT\nORDER TX TY TZ RX RY RZ\n"
      ":BONEDATA\nBEGIN\nNAME LeftArm\nDOF RX\nEND\n"
      ":HIERARCHY\nBEGIN\nROOT\t   LEFTARM\nEND";
  ASSERT_TRUE(Read(model, text));
  ASSERT_NE(model.FindBone("leftarm"), nullptr);
  EXPECT_EQ(model.FindBone("leftarm")->dofs, std::vector<DofKind>{kDofRx});
  EXPECT_EQ(model.hierarchyRoot->ChildCount(), 1);
}

TEST(asf_reader, empty_and_comment_lines_carry_no_data) {
  MocapModel model;
  Capture capture;
  // Blank lines after the hierarchy's "end" are accepted here, whereas real text in that place is
  // refused in the "text after end" case below.
  const std::string text = Asf("# the root\n\n" + std::string(kRoot), Block("a") + "\n# x\n",
                               "begin\n\n# comment\nroot a\nend\n\n\n", "\nmass 1\n# c\n");
  EXPECT_TRUE(Read(model, text));
  EXPECT_TRUE(capture.messages.empty());
}

// The line of text that holds part, counted from 1.
int LineOf(const std::string& text, const std::string& part) {
  const std::size_t at = text.find(part);
  EXPECT_NE(at, std::string::npos) << part;
  return 1 + static_cast<int>(std::count(text.begin(), text.begin() + at, '\n'));
}

// Reads text as the skeleton file "s.asf", collecting its reports.
struct Outcome {
  bool read = false;
  std::vector<Diagnostic> diagnostics;
};
// No file is written here; "s.asf" is just the name that the messages and Diagnostic::file carry.
// The collector is declared after outcome, so it is destroyed first and its target vector is still
// alive at that point.
Outcome ReadText(const std::string& text, const ReadOptions& options = {}) {
  MocapModel model;
  Outcome outcome;
  ScopedDiagnostics collect(outcome.diagnostics);
  outcome.read = ReadAsfText(text, "s.asf", model, options);
  return outcome;
}

// In the case table this does two jobs: it extends the expected message, and its presence tells
// the loop to expect tolerantReads to be true. A detail without it demands false.
std::string Hint(std::string text) { return text + std::string(kTolerantHint); }

constexpr const char* kOrder =
    "the keywords come in the order :units, :documentation, :root, :bonedata, :hierarchy";

// Runs one broken text per case and expects a single diagnostic from each, compared as a whole
// message. Cases wrapped in Hint are those a tolerant read would accept; the others are refused
// without that offer.
TEST(asf_reader, every_refusal_says_where_and_why) {
  const std::string good = Block("a") + Block("b");
  const std::string hierarchy = "begin\nroot a\nend\n";
  // Children can be attached only to a parent already in the tree, so "Neck Head" fails although
  // the next line attaches Neck. The capitals show that messages spell names as the file does.
  const std::string neckFirst =
      Asf(kRoot, Block("Neck") + Block("Head"), "begin\nNeck Head\nroot Neck\nend\n");
  const std::string rootLate = ":units\n:documentation\n:bonedata\n" + good + ":root\n" +
                               std::string(kRoot) + ":hierarchy\n" + hierarchy;
  const std::string noDocumentation = ":units\nmass 1\n:root\n" + std::string(kRoot) +
                                      ":bonedata\n" + good + ":hierarchy\n" + hierarchy;
  // Unlike a missing :units or :documentation, a missing :bonedata is expected to carry no hint.
  const std::string noBonedata =
      ":units\n:documentation\n:root\n" + std::string(kRoot) + ":hierarchy\n" + hierarchy;
  const std::string noHierarchy =
      Asf(kRoot, good, "").substr(0, Asf(kRoot, good, "").find(":hier"));
  const std::string noUnits = ":documentation\n:root\n" + std::string(kRoot) + ":bonedata\n" +
                              good + ":hierarchy\n" + hierarchy;
  struct Case {
    const char* what;
    std::string text;
    const char* at;      // the line the message points at (a part of it)
    std::string detail;  // after "Error:  ", up to " !"; %L stands for that line
    // Compared as part of the message text; it has nothing to do with the line in the skeleton
    // file that %L stands for.
    int site;            // the line of the second line of the message
    // The bone expected in Diagnostic::bone, empty when the fault concerns none. For a hierarchy
    // line it is the child: "Nose b" gives b, not Nose. Faults in the root section give "root".
    std::string bone;
  };
  // The two range cases overflow differently: 1e400 is too large even for a double, while 1e39
  // fits a double but not a float, whose limit is about 3.4e38 and which is what holds the root's
  // position.
  const std::vector<Case> cases = {
      {"empty file", "", nullptr, "Invalid ASF Hierarchy format: s.asf: the file is empty", 32, ""},
      {"NUL bytes", std::string(300, '\0'), nullptr,
       "Invalid ASF Hierarchy format: s.asf: the file holds NUL bytes, so it is no text file", 32,
       ""},
      {"NUL bytes and line ends", std::string("\0\0\n\0\r\n\0", 7), nullptr,
       "Invalid ASF Hierarchy format: s.asf: the file holds NUL bytes, so it is no text file", 32,
       ""},
      // A second list would start the tree anew: a and its child b would
      // hang in a tree the root no longer holds.
      {"the root's children on two lines", Asf(kRoot, good, "begin\nroot a\na b\nroot b\nend\n"),
       "root b",
       Hint("Invalid ASF Hierarchy format: s.asf, line %L: the hierarchy lists the root's "
            "children a second time (first at line 32)"),
       32, "root"},
      {"no :units", noUnits, ":documentation",
       Hint(std::string("Invalid ASF Hierarchy format: s.asf, line %L: the keyword \":units\" is "
                        "missing before \":documentation\"; ") +
            kOrder),
       32, ""},
      {"no :documentation", noDocumentation, ":root",
       Hint(std::string("Invalid ASF Hierarchy format: s.asf, line %L: the keyword "
                        "\":documentation\" is missing before \":root\"; ") +
            kOrder),
       32, ""},
      {"no :bonedata", noBonedata, ":hierarchy",
       std::string("Invalid ASF Hierarchy format: s.asf, line %L: the keyword \":bonedata\" is "
                   "missing before \":hierarchy\"; ") +
           kOrder,
       32, ""},
      {"no :hierarchy", noHierarchy, nullptr,
       std::string("Invalid ASF Hierarchy format: s.asf, line 29: the keyword \":hierarchy\" is "
                   "missing; ") +
           kOrder,
       32, ""},
      {":root after :bonedata", rootLate, ":root",
       Hint("Invalid ASF Hierarchy format: s.asf, line %L: the keyword \":root\" comes after "
            "\":bonedata\" (line 3), but " +
            std::string(kOrder)),
       32, ""},
      {"no begin", Asf(kRoot, good, "root a\nend\n"), "root a",
       "Invalid ASF Hierarchy format: s.asf, line %L: the hierarchy starts with \"root a\" instead "
       "of \"begin\"",
       32, ""},
      {"no end", Asf(kRoot, good, "begin\nroot a\n"), "root a",
       "Invalid ASF Hierarchy format: s.asf, line %L: the hierarchy ends with \"root a\" instead "
       "of \"end\"",
       32, ""},
      {"empty hierarchy", Asf(kRoot, good, "\n# nothing\n"), ":hierarchy",
       "Invalid ASF Hierarchy format: s.asf, line %L: the hierarchy is empty; it needs \"begin\", "
       "its lines and \"end\"",
       32, ""},
      {"text after end", Asf(kRoot, good, "begin\nroot a\nend\nA B\n"), "A B",
       "Invalid ASF Hierarchy format: s.asf, line %L: text follows the hierarchy's \"end\" (line "
       "33): \"A B\"",
       32, ""},
      {"parent attached later", neckFirst, "Neck Head",
       Hint("Invalid ASF Hierarchy format: s.asf, line %L: the hierarchy attaches Head to Neck "
            "before Neck is attached"),
       32, "Head"},
      {"child that is no bone", Asf(kRoot, good, "begin\nroot a Chin\nend\n"), "root a Chin",
       "Invalid ASF Hierarchy format: s.asf, line %L: the hierarchy attaches Chin to root, but "
       "\":bonedata\" has no bone Chin",
       32, "Chin"},
      {"parent that is no bone", Asf(kRoot, good, "begin\nroot a\nNose b\nend\n"), "Nose b",
       "Invalid ASF Hierarchy format: s.asf, line %L: the hierarchy attaches b to Nose, but "
       "\":bonedata\" has no bone Nose",
       32, "b"},
      {"units line of no kind", Asf(kRoot, good, hierarchy, "mass 1\nWeight 3\n"), "Weight",
       Hint("Invalid ASF Units format: s.asf, line %L: \"Weight 3\" is no units line: they give "
            "mass, length or angle"),
       176, ""},
      {"root line of no kind", Asf(std::string(kRoot) + "Colour red\n", good, hierarchy), "Colour",
       Hint("Invalid ASF Root format: s.asf, line %L: \"Colour red\" is no root line: the root has "
            "order, axis, position and orientation lines"),
       186, "root"},
      {"root order of five", Asf("order TX TY TZ RX RY\n", good, hierarchy), "order TX",
       "Invalid ASF Root format: s.asf, line %L: the root order has 5 channels (TX TY TZ RX RY), "
       "but it needs six, each one of tx, ty, tz, rx, ry, rz",
       194, "root"},
      {"root order with a length channel", Asf("order tx ty tz rx ry l\n", good, hierarchy),
       "order tx",
       "Invalid ASF Root format: s.asf, line %L: the root order has 6 channels (tx ty tz rx ry l), "
       "but it needs six, each one of tx, ty, tz, rx, ry, rz",
       194, "root"},
      {"root without an order line", Asf("position 0 0 0\n", good, hierarchy), ":root",
       "Invalid ASF Root format: s.asf, line %L: the root has no order line; it needs six, each "
       "one of tx, ty, tz, rx, ry, rz",
       194, "root"},
      {"length beyond the range",
       Asf(kRoot, Block("a") + Block("Far", "length 1e400\n"), "begin\nroot a Far\nend\n"),
       "length 1e400",
       "Invalid ASF format: s.asf, line %L: bone Far has \"length 1e400\", beyond the number "
       "range",
       135, "Far"},
      {"root position beyond the range",
       Asf("order tx ty tz rx ry rz\nposition 0 1e39 0\n", good, hierarchy), "position 0 1e39",
       "Invalid ASF format: s.asf, line %L: the root has \"position 0 1e39 0\", beyond the number "
       "range",
       135, "root"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Outcome outcome = ReadText(c.text);
    EXPECT_FALSE(outcome.read);
    // This has to be an ASSERT, since the next line indexes the vector. A failure therefore ends
    // the whole test and the remaining cases do not run.
    ASSERT_EQ(outcome.diagnostics.size(), 1u);
    const Diagnostic& d = outcome.diagnostics[0];
    // Cases without a place in the text use 0, which is never compared because their details hold
    // no %L.
    const int line = c.at != nullptr ? LineOf(c.text, c.at) : 0;
    // The placeholder is filled in a copy. The checks on c.detail further down still need to find
    // %L there to decide whether the line number is to be compared.
    std::string detail = c.detail;
    if (const std::size_t at = detail.find("%L"); at != std::string::npos) {
      detail.replace(at, 2, std::to_string(line));
    }
    EXPECT_EQ(d.TextWithHint(kTolerantHint), "Error:  " + detail +
                                                 " !\nThis error is found in ASFAMC, line " +
                                                 std::to_string(c.site) + ".\n");
    // The hint is data: the collected text leaves it to each front end.
    EXPECT_EQ(d.text.find("--tolerant"), std::string::npos);
    EXPECT_EQ(d.tolerantReads, c.detail.find(kTolerantHint) != std::string::npos);
    EXPECT_EQ(d.file, "s.asf");
    if (c.detail.find("%L") != std::string::npos) {
      EXPECT_EQ(d.line, line);
    }
    EXPECT_EQ(d.bone, c.bone);
  }
}

// Messages quote the text as the file writes it, read again from the file
// (past a byte order mark) or from the caller's text, as no copy of the
// skeleton is kept; a text over the cap is refused by its size.
TEST(asf_reader, messages_quote_the_text_as_written_and_the_size_is_capped) {
  const std::string text =
      Asf(kRoot, Block("a"), "begin\nroot a\nend\n", "mass 1.0\nWeight\t1.0 KG\nangle deg\n");
  const std::string quoted = ", line 6: \"Weight\t1.0 KG\" is no units line";
  // The second round puts a byte order mark in front, which must change neither the line number
  // nor the quoted text.
  for (const std::string& written : {text, "\xEF\xBB\xBF" + text}) {
    TempDir dir;
    std::vector<Diagnostic> fromFile;
    {
      MocapModel model;
      // The inner block ends this collection before ReadText starts its own, so the reports of the
      // two reads stay in separate vectors.
      ScopedDiagnostics collect(fromFile);
      EXPECT_FALSE(ReadAsf(dir.Write("s.asf", written), model));
    }
    const Outcome fromText = ReadText(written);
    for (const std::vector<Diagnostic>* reported :
         std::vector<const std::vector<Diagnostic>*>{&fromFile, &fromText.diagnostics}) {
      ASSERT_EQ(reported->size(), 1u);
      const std::string& shown = reported->front().text;
      EXPECT_NE(shown.find(quoted), std::string::npos) << shown;
    }
  }
  // 64 shifted left by 20 is 67108864, the largest size allowed, so one blank more is the smallest
  // text that must be refused for its size.
  const Outcome large = ReadText(std::string((std::size_t{64} << 20) + 1, ' '));
  ASSERT_EQ(large.diagnostics.size(), 1u);
  EXPECT_EQ(large.diagnostics[0].text,
            "Error:  Invalid ASF Hierarchy format: s.asf: the file holds 67108865 bytes, more "
            "than the 67108864 (64 MB) a skeleton file may hold !\nThis error is found in "
            "ASFAMC, line 32.\n");
}

TEST(asf_reader, line_numbers_follow_the_line_cutting) {
  // CR LF is one line end, a lone CR none; comment and empty lines count.
  const std::string text =
      ":units\r\n# c\r\n\r\n:documentation\rstill line 4\n:root\norder tx ty tz rx ry rz\n"
      ":bonedata\nbegin\nname a\nend\n:hierarchy\nbegin\nroot b\nend\n";
  const Outcome outcome = ReadText(text);
  ASSERT_EQ(outcome.diagnostics.size(), 1u);
  EXPECT_EQ(outcome.diagnostics[0].line, 13);
  EXPECT_NE(outcome.diagnostics[0].text.find("s.asf, line 13: the hierarchy attaches b to root"),
            std::string::npos)
      << outcome.diagnostics[0].text;
}

TEST(asf_reader, missing_file_reports_the_path_then_the_file_it_could_not_read) {
  MocapModel model;
  Capture capture;
  TempDir dir;
  const std::string path = dir.File("missing.asf");
  EXPECT_FALSE(ReadAsf(path, model));
  ASSERT_EQ(capture.messages.size(), 2u);
  // Searching backwards from position 0 can match only at the very start, so this is a prefix
  // test; whatever follows the first line of the message is left open.
  EXPECT_EQ(capture.messages[0].rfind("Error: Can not open file " + path + " !\n", 0), 0u);
  EXPECT_EQ(capture.messages[1], "Error:  Invalid ASF Hierarchy format: " + path +
                                     ": the file cannot be read !\nThis error is found in ASFAMC, "
                                     "line 32.\n");
  // The status is expected although the file cannot be opened.
  EXPECT_EQ(capture.statuses, std::vector<std::string>{"Parsing " + path});
}

TEST(asf_reader, a_bone_listed_twice_keeps_its_later_node) {
  MocapModel model;
  Capture capture;
  // The first line puts a under root, the second puts another node for a under b. One bone then
  // has two nodes: its pointer moves to the later one at depth 2, while the earlier stays in place
  // as the root's first child.
  ASSERT_TRUE(Read(model, Asf(kRoot, Block("a") + Block("b"), "begin\nroot a b\nb a\nend\n")));
  const HierarchyNode* aNode = model.FindBone("a")->node;
  EXPECT_EQ(aNode->depth, 2);
  EXPECT_EQ(aNode->parent->name, "b");
  EXPECT_EQ(model.hierarchyRoot->ChildAt(0)->name, "a");
}

TEST(asf_reader, parents_are_found_first_in_pre_order) {
  // Two nodes of b: under a (listed first) and under root. Children of b
  // attach to the one under a, which comes first in pre-order.
  MocapModel model;
  Capture capture;
  ASSERT_TRUE(Read(
      model, Asf(kRoot, Block("a") + Block("b") + Block("c"), "begin\nroot a b\na b\nb c\nend\n")));
  const HierarchyNode* cNode = model.FindBone("c")->node;
  // The path is root, a, b, c, which makes the depth 3. Attaching c to the b directly under root
  // would give 2.
  EXPECT_EQ(cNode->depth, 3);
  EXPECT_EQ(cNode->parent->parent->name, "a");
}

// Bone blocks read straight from normalised lines.
struct Blocks {
  MocapModel model;
  std::vector<std::string> storage;
  bool Read(std::initializer_list<const char*> lines) {
    storage.assign(lines.begin(), lines.end());
    LineList list(storage.begin(), storage.end());
    return ReadBoneData(list, model);
  }
};

TEST(bone_block, seven_line_block) {
  Blocks blocks;
  ASSERT_TRUE(
      blocks.Read({"begin", "id 1", "name lhumerus", "direction 0.5 -0.25 1e-3", "length 2.5",
                   "axis 0 0 -20 xyz", "dof rx ry rz", "limits (-160.0 20.0)", "(-70 70)", "end"}));
  const Bone* bone = blocks.model.FindBone("lhumerus");
  ASSERT_NE(bone, nullptr);
  EXPECT_EQ(bone->id, 1);
  EXPECT_EQ(bone->direction, (std::array<float, 3>{0.5f, -0.25f, 1e-3f}));
  EXPECT_EQ(bone->length, 2.5);
  EXPECT_EQ(bone->axisAngles, (std::array<float, 3>{0.0f, 0.0f, -20.0f}));
  EXPECT_EQ(bone->axisOrder, 0);
  EXPECT_TRUE(bone->hasAxisFrame);
  EXPECT_NE(bone->axisFrame, Matrix::Identity());
  EXPECT_EQ(bone->dofs, (std::vector<DofKind>{kDofRx, kDofRy, kDofRz}));
  EXPECT_EQ(bone->dofCount, 3);
  using Limit = std::pair<float, float>;
  // The line "(-70 70)" has no key and continues the limits line before it. Two pairs for three
  // dofs are accepted; the counts need not agree.
  EXPECT_EQ(bone->limits, (std::vector<Limit>{{-160.0f, 20.0f}, {-70.0f, 70.0f}}));
}

TEST(bone_block, field_rules) {
  Blocks blocks;
  // The angles of "tiny" are each 5e-8 in size and count as zero, although their sizes add up to
  // 1.5e-7. The threshold is thus not applied to the sum of the sizes.
  ASSERT_TRUE(blocks.Read({
      "begin", "name zero",    "axis 0 0 0 xyz",
      "end",  //
      "begin", "name tiny",    "axis -5e-8 -5e-8 -5e-8 xyz",
      "end",  //
      "begin", "name edge",    "axis 1e-7 0 0 xyz",
      "end",  //
      "begin", "name noorder", "axis 10 0 0",
      "end",  //
      "begin", "name short",   "direction 1 2",
      "end",  //
      "begin", "name gap",     "limits ( -10 20)",
      "end",  //
  }));
  const auto& m = blocks.model;
  EXPECT_FALSE(m.FindBone("zero")->hasAxisFrame);
  EXPECT_FALSE(m.FindBone("tiny")->hasAxisFrame);
  // 1e-7 is stored as a float just above 1e-7: a frame is built.
  EXPECT_TRUE(m.FindBone("edge")->hasAxisFrame);
  // The named orders in these tests read as 0 for xyz and 5 for zyx; 6 marks an axis line without
  // an order. Such a bone still gets a frame, but it stays the identity and the 10 degrees have no
  // effect on it.
  EXPECT_EQ(m.FindBone("noorder")->axisOrder, 6);
  EXPECT_TRUE(m.FindBone("noorder")->hasAxisFrame);
  EXPECT_EQ(m.FindBone("noorder")->axisFrame, Matrix::Identity());
  // The number missing from the line leaves the third component at 0 and does not fail the block.
  EXPECT_EQ(m.FindBone("short")->direction, (std::array<float, 3>{1.0f, 2.0f, 0.0f}));
  // A blank after the parenthesis: the minimum reads 0, the maximum the first number.
  using Limit = std::pair<float, float>;
  // The 20 is dropped, and the pair is kept as read even though its minimum lies above its
  // maximum.
  EXPECT_EQ(m.FindBone("gap")->limits, (std::vector<Limit>{{0.0f, -10.0f}}));
}

TEST(bone_block, names_holding_keys_and_block_words) {
  Blocks blocks;
  // Keys must be recognised as the first word of a line, not anywhere in it. Taking the "end" in
  // "name head_end" for the block's end would lose the dof line after it. An unknown key is passed
  // over here, whereas the units and root sections refuse one.
  ASSERT_TRUE(blocks.Read({
      "begin", "name hidden", "id 7", "dof rx", "end",            // "id" inside the name
      "begin", "name middlespinejoint", "end",                    // "id" and "axis"-free
      "begin", "name head_end", "dof rz", "end",                  // "end" inside the name
      "begin", "name rootbone", "bodymass 3.2", "dof ry", "end",  // unknown key skipped
  }));
  const auto& m = blocks.model;
  ASSERT_NE(m.FindBone("hidden"), nullptr);
  EXPECT_EQ(m.FindBone("hidden")->id, 7);
  EXPECT_NE(m.FindBone("middlespinejoint"), nullptr);
  ASSERT_NE(m.FindBone("head_end"), nullptr);
  EXPECT_EQ(m.FindBone("head_end")->dofs, std::vector<DofKind>{kDofRz});
  ASSERT_NE(m.FindBone("rootbone"), nullptr);
  EXPECT_EQ(m.FindBone("rootbone")->dofs, std::vector<DofKind>{kDofRy});
}

TEST(bone_block, duplicate_names_and_missing_begin) {
  Blocks blocks;
  ASSERT_TRUE(blocks.Read({
      "begin", "name a", "id 1", "end",                    //
      "begin", "name a", "id 2", "end",                    // discarded
      "begin", "name b", "dof rx", "limits (1 2)", "end",  //
      "name c", "dof ry", "limits (3 4)", "end",           // no begin: joins b's lines
  }));
  const auto& m = blocks.model;
  EXPECT_EQ(m.FindBone("a")->id, 1);
  ASSERT_NE(m.FindBone("c"), nullptr);
  // An "end" stores the bone but keeps the gathered lines; the next "begin" starts afresh. The
  // block of c is therefore read with b's lines in front: the later name wins, while dofs and
  // limits add up to rx, ry and two pairs.
  EXPECT_EQ(m.FindBone("c")->dofs, (std::vector<DofKind>{kDofRx, kDofRy}));
  EXPECT_EQ(m.FindBone("c")->limits.size(), 2u);
  // a, b and c: the repeated a adds no entry, and b remains although its lines were read again for
  // c.
  EXPECT_EQ(m.bones.size(), 3u);
}

TEST(root_block, reads_order_axis_position_orientation) {
  Bone root("root");
  // The root uses the same fields as a bone under other keys: position fills direction, and
  // orientation fills axisAngles. Its axis line holds just the order, with no angles.
  std::vector<std::string> lines = {"order tx ty tz rz ry rx", "axis zyx", "position 1 2 3",
                                    "orientation 4 5 6"};
  ASSERT_TRUE(ParseBoneBlock(root, LineList(lines.begin(), lines.end())));
  EXPECT_EQ(root.dofs, (std::vector<DofKind>{kDofTx, kDofTy, kDofTz, kDofRz, kDofRy, kDofRx}));
  EXPECT_EQ(root.axisOrder, 5);
  EXPECT_EQ(root.direction, (std::array<float, 3>{1, 2, 3}));
  EXPECT_EQ(root.axisAngles, (std::array<float, 3>{4, 5, 6}));
  EXPECT_FALSE(root.hasAxisFrame);  // the root never gets an axis frame
}

}  // namespace
}  // namespace pellwick
