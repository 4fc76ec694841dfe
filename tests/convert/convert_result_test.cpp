// ConvertFiles and ConvertText: what a conversion answers, and where its
// messages point.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "convert/convert.h"
#include "small_take.h"
#include "support/file_exists.h"
#include "test_support.h"
#include "testing/convert_file_set.h"

namespace pellwick {
namespace {

// Changes the first occurrence only. If `from` does not occur, find returns npos and
// std::string::replace throws std::out_of_range, so a case whose pattern no longer matches the
// take stops the test instead of running on unchanged input.
std::string Replace(std::string text, const std::string& from, const std::string& to) {
  text.replace(text.find(from), from.size(), to);
  return text;
}

// Each case breaks one thing in an otherwise good pair of texts and checks the code, file, frame
// and bone of the first diagnostic. The same files are then converted again through ConvertFileSet
// to compare the messages.
TEST(convert_result, outcomes_and_where_the_messages_point) {
  const std::string asf = test::kSmallAsf;
  const std::string amc = test::SmallAmc(3);
  // Used with a root value of 1e303: the product, 1e309, is beyond the double range although both
  // factors are within it, so the fault is tied to the output and not to the motion file.
  ConversionOptions huge;
  huge.scale = 1e6;
  struct Case {
    const char* what;
    std::string asf;
    std::string amc;
    ConversionOptions options;
    // The first diagnostic: its code and what it points to ("<asf>",
    // "<amc>", "<bvh>" for the files).
    int code;
    // The markers stand for paths that are not known until the temporary folder of the case
    // exists; they are resolved in the loop.
    std::string file;
    int frame;
    std::string bone;
  };
  // The frame number or line that follows in a pattern picks the frame to damage: "ltibia 45\n2"
  // is the end of frame 1, and "ltibia 45\n3" the end of frame 2. A fault in no particular frame,
  // such as one in the skeleton, is expected with frame 0, and one about no bone with an empty
  // name.
  const std::vector<Case> cases = {
      {"motion missing", asf, "", {}, 7, "<amc>", 0, ""},
      {"a skeleton number beyond the range",
       Replace(asf, "length 6", "length 1e309"),
       amc,
       {},
       21,
       "<asf>",
       0,
       "ltibia"},
      {"a value beyond the range",
       asf,
       Replace(amc, "ltibia 45\n2", "ltibia 1e400\n2"),
       {},
       21,
       "<amc>",
       1,
       "ltibia"},
      {"a line naming no bone",
       asf,
       Replace(amc, "ltibia 45\n3\n", "ltibia 45\ntail 1\n3\n"),
       {},
       21,
       "<amc>",
       2,
       "tail"},
      {"values against channels",
       asf,
       Replace(amc, "lfemur -10 5 3\nltibia 45\n3", "lfemur -10 5\nltibia 45\n3"),
       {},
       21,
       "<amc>",
       2,
       "lfemur"},
      {"a root value beyond after scaling", asf, Replace(amc, "root 1 2 3", "root 1e303 2 3"), huge,
       21, "<bvh>", 1, "root"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::TempDir dir;
    const std::string paths[3] = {dir.Write("s.asf", c.asf), dir.File("m.amc"), dir.File("o.bvh")};
    // An empty motion text means that the file is not created at all, so this case tests a missing
    // file and not an empty one.
    if (!c.amc.empty()) dir.Write("m.amc", c.amc);
    test::Capture capture;
    const ConversionResult result = ConvertFiles(paths[0], paths[1], paths[2], c.options);
    EXPECT_EQ(result.outcome, ConversionOutcome::kFailed);
    // The capture is in place while ConvertFiles runs, so a message sent to the sinks as well as
    // into the result would be caught here.
    EXPECT_TRUE(capture.messages.empty()) << "messages go into the result, not to the sinks";
    ASSERT_FALSE(result.diagnostics.empty());
    const Diagnostic& first = result.diagnostics[0];
    EXPECT_EQ(first.code, c.code);
    const std::string file = c.file == "<asf>" ? paths[0] : c.file == "<amc>" ? paths[1] : paths[2];
    EXPECT_EQ(first.file, file);
    EXPECT_EQ(first.frame, c.frame);
    EXPECT_EQ(first.bone, c.bone);
    EXPECT_EQ(first.text.rfind("Error: ", 0), 0u) << first.text;
    EXPECT_FALSE(test::Exists(paths[2]));

    // The same texts as the sinks show for the same files.
    test::Capture shown;
    // This second run can use the same output path only because the first left nothing there. An
    // existing file would have the conversion declined without messages, and the comparison below
    // would fail.
    EXPECT_FALSE(ConvertFileSet(paths[0], paths[1], paths[2], c.options));
    std::string sinkText;
    for (const std::string& message : shown.messages) sinkText += message;
    EXPECT_EQ(result.Messages(), sinkText);
  }
}

// The order matters: the first conversion creates o.bvh, and its presence is what makes the second
// one decline.
TEST(convert_result, converted_and_declined) {
  test::TempDir dir;
  const std::string asf = dir.Write("s.asf", test::kSmallAsf);
  const std::string amc = dir.Write("m.amc", test::SmallAmc(3));
  const ConversionResult converted = ConvertFiles(asf, amc, dir.File("o.bvh"));
  EXPECT_TRUE(converted.converted());
  EXPECT_TRUE(converted.diagnostics.empty());
  // Declined before anything is read: missing inputs do not matter.
  const ConversionResult declined =
      ConvertFiles(dir.File("none.asf"), dir.File("none.amc"), dir.File("o.bvh"));
  EXPECT_EQ(declined.outcome, ConversionOutcome::kDeclined);
  EXPECT_TRUE(declined.diagnostics.empty());
}

// From memory, the same bytes as from files, for every option, and the same
// messages with the names given for the files.
TEST(convert_result, text_in_memory_gives_the_bytes_of_files) {
  test::TempDir dir;
  const std::string asfText = test::kSmallAsf;
  const std::string amcText = test::SmallAmc(40);
  const std::string asf = dir.Write("s.asf", asfText);
  const std::string amc = dir.Write("m.amc", amcText);
  ConversionOptions options;
  options.frameTime = 1.0 / 120;
  options.scale = 0.056444;
  options.exactOffsets = true;
  int index = 0;
  // Runs once with the defaults and once with frame time, scale and exact offsets all set. The
  // index gives each round its own output name, because a name already taken would be declined.
  for (const ConversionOptions& o : {ConversionOptions(), options}) {
    const std::string bvh = dir.File(std::string("o") + std::to_string(index++) + ".bvh");
    ASSERT_TRUE(ConvertFiles(asf, amc, bvh, o).converted());
    // The text starts out non-empty to show that ConvertText appends: what the caller already had
    // must still stand in front of the converted bytes.
    std::string text = "kept ";
    const ConversionResult result = ConvertText(asfText, amcText, text, o);
    EXPECT_TRUE(result.converted());
    std::string expected = "kept ";
    expected += test::ReadFile(bvh);
    // Comparing inside EXPECT_TRUE keeps a mismatch from printing two complete BVH texts.
    EXPECT_TRUE(text == expected);
  }
  std::string text;
  // The names given here stand in for paths in the messages; no such files are needed. Replace
  // hits the first "ltibia 45", so the bad value is in frame 1, and on failure nothing may have
  // been added to the text.
  const ConversionResult bad =
      ConvertText(asfText, Replace(amcText, "ltibia 45", "ltibia 1e400"), text, {},
                  {.asf = "a.asf", .amc = "take.amc", .bvh = "take.bvh"});
  EXPECT_EQ(bad.outcome, ConversionOutcome::kFailed);
  EXPECT_TRUE(text.empty());
  ASSERT_EQ(bad.diagnostics.size(), 1u);
  EXPECT_EQ(bad.diagnostics[0].text,
            "Error:  Invalid AMC format: take.amc, line 7, frame 1: bone ltibia has a value beyond "
            "the double range: 1e400 !\n"
            "This error is found in ASFAMC, line 125.\n");
}

// glTF from memory is the file's bytes too, picked by the output's name or
// by the options, with the note on the metres the same way.
TEST(convert_result, gltf_in_memory_gives_the_bytes_of_files) {
  test::TempDir dir;
  const std::string asfText = test::kSmallAsf;
  const std::string amcText = test::SmallAmc(12);
  const std::string asf = dir.Write("s.asf", asfText);
  const std::string amc = dir.Write("m.amc", amcText);
  ConversionOptions byName;
  ConversionOptions glb;
  glb.format = OutputFormat::kGlb;
  glb.figure = true;
  ConversionOptions gltf;
  gltf.format = OutputFormat::kGltf;
  // The first case leaves the format to the .glb ending. The other two set it in the options under
  // names that say otherwise, so the option has to win over the ending: b.bvh holds GLB and c.bin
  // holds glTF JSON.
  const std::vector<std::pair<ConversionOptions, std::string>> cases = {
      {byName, "a.glb"}, {glb, "b.bvh"}, {gltf, "c.bin"}};
  for (const auto& [options, name] : cases) {
    const std::string path = dir.File(name);
    const ConversionResult files = ConvertFiles(asf, amc, path, options);
    ASSERT_TRUE(files.converted()) << files.Messages();
    std::string bytes;
    // The real paths are passed as names so that the messages of both ways can be compared word
    // for word.
    const ConversionResult memory =
        ConvertText(asfText, amcText, bytes, options, {.asf = asf, .amc = amc, .bvh = path});
    EXPECT_TRUE(memory.converted());
    EXPECT_TRUE(bytes == test::ReadFile(path)) << name;
    EXPECT_EQ(memory.Messages(), files.Messages());
  }
  // Comparing files with memory would not notice both being in the wrong format, so the start of
  // the bytes is checked too: binary glTF begins with the magic "glTF", and the JSON form with a
  // brace.
  EXPECT_EQ(test::ReadFile(dir.File("a.glb")).substr(0, 4), "glTF");
  EXPECT_EQ(test::ReadFile(dir.File("c.bin")).substr(0, 1), "{");
}

// A Z-up turn is glTF's alone: BVH output is refused, from files and from
// memory, with edits or without (the one-pass and staged writers), and
// nothing is written.
TEST(convert_result, a_z_up_turn_is_refused_for_bvh_output) {
  // Each refused conversion is made from files and from memory, and the two must give the same
  // messages. The file must not exist and the string must stay empty, so the refusal has to come
  // before any output is handed over.
  test::TempDir dir;
  const std::string asf = dir.Write("s.asf", test::kSmallAsf);
  const std::string amc = dir.Write("m.amc", test::SmallAmc(3));
  ConversionOptions plain;
  plain.zUp = true;
  // Copied after zUp is set, so both variants ask for the turn and differ only in the edit.
  ConversionOptions edited = plain;
  edited.edit.restFrame = true;
  for (const ConversionOptions& options : {plain, edited}) {
    const std::string path = dir.File(options.edit.restFrame ? "edited.bvh" : "plain.bvh");
    const ConversionResult files = ConvertFiles(asf, amc, path, options);
    EXPECT_EQ(files.outcome, ConversionOutcome::kFailed);
    EXPECT_NE(files.Messages().find("--up-axis z turns glTF output only"), std::string::npos)
        << files.Messages();
    EXPECT_FALSE(FileExists(path));
    std::string bytes;
    const ConversionResult memory = ConvertText(test::kSmallAsf, test::SmallAmc(3), bytes, options,
                                                {.asf = asf, .amc = amc, .bvh = path});
    EXPECT_EQ(memory.outcome, ConversionOutcome::kFailed);
    EXPECT_EQ(memory.Messages(), files.Messages());
    EXPECT_TRUE(bytes.empty());
  }
  // The same turn succeeds once the format is GLB, even under a name ending in .bvh: what decides
  // is the format chosen, not the file's ending.
  ConversionOptions glb = plain;
  glb.format = OutputFormat::kGlb;
  EXPECT_TRUE(ConvertFiles(asf, amc, dir.File("turned.bvh"), glb).converted());
}

}  // namespace
}  // namespace pellwick
