// Whole messages, second line included, for bad inputs run end to end. The
// unit and line that a message names are part of its text, which users and
// scripts match: no edit of the code may change them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "convert/convert.h"
#include "small_take.h"
#include "test_support.h"
#include "testing/convert_file_set.h"

namespace pellwick {
namespace {

// Changes the first match only, in a copy, so the caller's text stays whole for the next case. The
// edits of the motion rely on this: their messages name frame 1. A text without the match comes
// back unchanged and fails the test here, so that a case whose edit no longer applies is noticed
// at its cause. EXPECT and not ASSERT, because ASSERT returns without a value and does not compile
// in a function that returns one.
std::string Replace(std::string text, const std::string& from, const std::string& to) {
  const std::size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

// A chain of `bones` bones below the root, each with one rotation.
std::string ChainAsf(int bones) {
  // These five lines come before the first bone; the line number that the nesting case expects
  // counts them. The units and documentation sections are empty but keep their keywords, as the
  // reader wants all five in order.
  std::string text = ":units\n:documentation\n:root\norder tx ty tz rx ry rz\n:bonedata\n";
  for (int i = 1; i <= bones; ++i) {
    text += "begin\nname b";
    text += std::to_string(i);
    text += "\ndirection 0 1 0\nlength 1\nend\n";
  }
  text += ":hierarchy\nbegin\nroot b1\n";
  for (int i = 1; i < bones; ++i) {
    text += 'b';
    text += std::to_string(i);
    text += " b";
    text += std::to_string(i + 1);
    text += '\n';
  }
  text += "end\n";
  return text;
}

TEST(messages, bad_inputs_show_their_whole_messages) {
  const std::string asf = test::kSmallAsf;
  // Two frames, so that the messages can tell them apart: a line added at the end of the text
  // belongs to frame 2, while an edit of the first match lands in frame 1.
  const std::string amc = test::SmallAmc(2);
  // The second message of both cases whose skeleton cannot be opened; it follows the one about the
  // file itself.
  const std::string unreadable =
      "Error:  Invalid ASF Hierarchy format: <asf>: the file cannot be read !\n"
      "This error is found in ASFAMC, line 32.\n";
  const std::string hint(kTolerantHint);
  struct Case {
    const char* what;
    std::string asf;  // "@dir" for a folder in place of the file
    std::string amc;  // "@missing" for no file
    std::string output;
    ConversionOptions options;
    std::string messages;  // "<asf>", "<amc>", "<bvh>" stand for the paths
  };
  ConversionOptions huge;
  // Large enough to push a value that still fits a double out of its range: 1e303 reads well, but
  // 1e303 times 1e6 is 1e309, above the largest double of about 1.8e308. The failure then comes
  // from the scaling and not from the reading.
  huge.scale = 1e6;
  // Each case spoils one thing and leaves the rest good, so that its message can only come from
  // that. An edit that adds or removes lines ahead of the fault moves the line number in the
  // expected text.
  const std::vector<Case> cases = {
      {"skeleton missing",
       "@missing",
       amc,
       "out.bvh",
       {},
       "Error: Can not open file <asf> !\nThis error is found in common, line 111.\n" + unreadable},
      {"skeleton is a folder",
       "@dir",
       amc,
       "out.bvh",
       {},
       "Error: Can not open file <asf> !\nThis error is found in common, line 115.\n" + unreadable},
      {"hierarchy missing",
       asf.substr(0, asf.find(":hierarchy")),
       amc,
       "out.bvh",
       {},
       "Error:  Invalid ASF Hierarchy format: <asf>, line 41: the keyword \":hierarchy\" is "
       "missing; the keywords come in the order :units, :documentation, :root, :bonedata, "
       ":hierarchy !\nThis error is found in ASFAMC, line 32.\n"},
      {"hierarchy lines out of order",
       Replace(asf, "root lfemur head\n    lfemur ltibia", "lfemur ltibia\n    root lfemur head"),
       amc,
       "out.bvh",
       {},
       "Error:  Invalid ASF Hierarchy format: <asf>, line 44: the hierarchy attaches ltibia to "
       "lfemur before lfemur is attached" +
           hint + " !\nThis error is found in ASFAMC, line 32.\n"},
      {"a units line of no kind",
       Replace(asf, "mass 1.0", "weight 1.0"),
       amc,
       "out.bvh",
       {},
       "Error:  Invalid ASF Units format: <asf>, line 4: \"weight 1.0\" is no units line: they "
       "give mass, length or angle" +
           hint + " !\nThis error is found in ASFAMC, line 176.\n"},
      {"a root line of no kind",
       Replace(asf, "axis XYZ\n", "axes XYZ\n  spin 3\n"),
       amc,
       "out.bvh",
       {},
       "Error:  Invalid ASF Root format: <asf>, line 11: \"axes XYZ\" is no root line: the root "
       "has order, axis, position and orientation lines" +
           hint + " !\nThis error is found in ASFAMC, line 186.\n"},
      {"five root channels",
       Replace(asf, "order TX TY TZ RX RY RZ", "order TX TY TZ RX RY"),
       amc,
       "out.bvh",
       {},
       "Error:  Invalid ASF Root format: <asf>, line 10: the root order has 5 channels (TX TY TZ "
       "RX RY), but it needs six, each one of tx, ty, tz, rx, ry, rz !\n"
       "This error is found in ASFAMC, line 194.\n"},
      {"a number beyond the range",
       Replace(asf, "direction 0 -1 0", "direction 0 -1e39 0"),
       amc,
       "out.bvh",
       {},
       "Error:  Invalid ASF format: <asf>, line 18: bone lfemur has \"direction 0 -1e39 0\", "
       "beyond the number range !\n"
       "This error is found in ASFAMC, line 135.\n"},
      {"nested too deep",
       ChainAsf(1001),
       "1\nroot 0 0 0 0 0 0\n",
       "out.bvh",
       {},
       "Error:  Invalid ASF Hierarchy format: <asf>, line 6013: bone b1001 is nested deeper than "
       "1000 levels !\n"
       "This error is found in ASFAMC, line 146.\n"},
      {"motion missing",
       asf,
       "@missing",
       "out.bvh",
       {},
       "Error: Can not open file <amc> !\nThis error is found in common, line 111.\n"},
      {"a bone line naming no bone",
       asf,
       amc + "tail 3\n",
       "out.bvh",
       {},
       "Error:  Invalid AMC format: <amc>, line 12, frame 2: the line names bone tail, which the "
       "skeleton does not have !\nThis error is found in ASFAMC, line 18.\n"},
      {"values against channels",
       asf,
       Replace(amc, "ltibia 45", "ltibia 45 46"),
       "out.bvh",
       {},
       "Error:  Invalid AMC format: <amc>, line 7, frame 1: bone ltibia has 1 channel (rx), but "
       "the line gives it 2 values !\nThis error is found in ASFAMC, line 17.\n"},
      {"a value beyond the range",
       asf,
       Replace(amc, "ltibia 45", "ltibia 1e400"),
       "out.bvh",
       {},
       "Error:  Invalid AMC format: <amc>, line 7, frame 1: bone ltibia has a value beyond the "
       "double range: 1e400 !\n"
       "This error is found in ASFAMC, line 125.\n"},
      {"a bone missing from a frame",
       asf,
       Replace(amc, "ltibia 45\n", ""),
       "out.bvh",
       {},
       "Error:  Invalid AMC format: <amc>, line 4, frame 1: the frame block has no line for bone "
       "ltibia, which needs one in every frame !\n"
       "This error is found in ASFAMC, line 138.\n"},
      {"an offset beyond the range after scaling", Replace(asf, "length 7", "length 1e303"), amc,
       "out.bvh", huge,
       "Error:  Offset beyond the number range after scaling: <bvh>: the vector of bone lfemur "
       "times the scale 1e+06 !\n"
       "This error is found in ASFAMC, line 66.\n"},
      {"a root value beyond the range after scaling", asf,
       Replace(amc, "root 1 2 3", "root 1e303 2 3"), "out.bvh", huge,
       "Error:  Root translation beyond the number range after scaling: <bvh>, frame 1: the "
       "root's tx value 1e+303 times the scale 1e+06 !\n"
       "This error is found in ASFAMC, line 234.\n"},
      {"output folder missing",
       asf,
       amc,
       "missing/out.bvh",
       {},
       "Error: Can not create\tfile <bvh> !\nThis error is found in common, line 290.\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new folder for each case, so that no input or output of an earlier case can stand in for a
    // missing one.
    test::TempDir dir;
    const std::string asfPath = dir.File("take.asf");
    const std::string amcPath = dir.File("take.amc");
    const std::string bvhPath = dir.File(c.output);
    if (c.asf == "@dir") {
      // A folder under the skeleton's own name: the path exists but cannot be read as a file,
      // which gives another line in the message than a missing path does (115, not 111).
      ASSERT_TRUE(test::MakeFolder(asfPath));
    } else if (c.asf != "@missing") {
      dir.Write("take.asf", c.asf);
    }
    if (c.amc != "@missing") dir.Write("take.amc", c.amc);
    test::Capture capture;
    EXPECT_FALSE(ConvertFileSet(asfPath, amcPath, bvhPath, c.options));
    std::string shown;
    // Joined without a separator, as the expected texts carry their own line ends; the order of
    // the messages is checked too.
    for (const std::string& message : capture.messages) shown += message;
    std::string expected = c.messages;
    // The paths differ from run to run, so the placeholders are filled in only now. The first pair
    // spells out its type because the list takes its element type from it; the bare braces after
    // it have none.
    for (const auto& [name, path] : {std::pair<std::string, std::string>{"<asf>", asfPath},
                                     {"<amc>", amcPath},
                                     {"<bvh>", bvhPath}}) {
      // Replaces every occurrence, as the unreadable skeleton cases name <asf> twice. The search
      // starts from the front each time, so it ends only if the path does not contain the
      // placeholder.
      for (std::size_t at; (at = expected.find(name)) != std::string::npos;) {
        expected.replace(at, name.size(), path);
      }
    }
    EXPECT_EQ(shown, expected);
    // A failed conversion must leave no output behind, even where it fails as late as the scaling.
    EXPECT_FALSE(test::Exists(bvhPath));
  }
}

}  // namespace
}  // namespace pellwick
