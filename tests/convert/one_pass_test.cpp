// The conversion that converts while it reads against the three stages it
// stands in for: for every input, the same outcome, the same messages and
// the same file, byte for byte, whether it takes the set or declines it.
#include "convert/one_pass.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "convert/convert.h"
#include "small_take.h"
#include "support/progress.h"
#include "support/status.h"
#include "test_support.h"
#include "testing/synthetic_take.h"

namespace pellwick {
namespace {

using test::Exists;
using test::TempDir;

// Frames 1 to `frames` of the small skeleton; edit(n, lines) may change the
// bone lines of frame n.
std::string SmallMotion(int frames,
                        const std::function<void(int, std::vector<std::string>&)>& edit = {}) {
  std::string text = "#!OML:ASF small.asf\n:FULLY-SPECIFIED\n:DEGREES\n";
  for (int n = 1; n <= frames; ++n) {
    std::vector<std::string> lines = test::SmallFrameLines();
    lines[1] = "lfemur -10 " + std::to_string(n % 90) + " 3";
    if (edit) edit(n, lines);
    text += fixture::FrameText(n, lines);
  }
  return text;
}

std::string Renumbered(const std::string& text, int from) {
  std::string out;
  std::size_t at = 0;
  int number = from;
  while (at < text.size()) {
    std::size_t end = text.find('\n', at);
    end = end == std::string::npos ? text.size() : end + 1;
    const std::string line = text.substr(at, end - at);
    const bool frameLine =
        !line.empty() && line.find_first_not_of("0123456789\r\n") == std::string::npos;
    out += frameLine ? std::to_string(number++) + "\n" : line;
    at = end;
  }
  return out;
}

std::string WithCrLf(const std::string& text) {
  std::string out;
  for (const char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

struct Case {
  std::string name;
  std::string asf;
  std::string amc;
  ConversionOptions options;
  OnePassOutcome onePass;  // what ConvertInOnePass does with it
};

std::vector<Case> Cases() {
  const std::string small = test::kSmallAsf;
  ConversionOptions scaled;
  scaled.scale = 0.056444;
  ConversionOptions huge;
  huge.scale = 1e308;
  ConversionOptions chosen;
  chosen.frameTime = 1.0 / 120.0;
  chosen.scale = 2.5;
  chosen.exactOffsets = true;
  ConversionOptions tolerant;
  tolerant.tolerant = true;
  const auto shortLineAt = [](int frame) {
    return [frame](int n, std::vector<std::string>& lines) {
      if (n == frame) lines[1] = "lfemur -10 5";
    };
  };
  using O = OnePassOutcome;
  return {
      {"200 frames", small, SmallMotion(200), {}, O::kConverted},
      {"one batch", small, SmallMotion(64), {}, O::kConverted},
      {"one batch and one frame", small, SmallMotion(65), {}, O::kConverted},
      {"one frame", small, SmallMotion(1), {}, O::kConverted},
      {"scaled", small, SmallMotion(150), scaled, O::kConverted},
      {"CR LF and a comment at the end",
       small,
       WithCrLf(SmallMotion(130)) + "# end\r\n",
       {},
       O::kConverted},
      {"no line end at the end",
       small,
       SmallMotion(70).substr(0, SmallMotion(70).size() - 1),
       {},
       O::kConverted},
      {"varied skeleton", synthetic::VariedSkeletonText(), synthetic::VariedMotionText(300, 7),
       chosen, O::kConverted},
      // The count comes from the numbers from the first hand-over on.
      {"frames numbered from 2", small, Renumbered(SmallMotion(100), 2), {}, O::kConverted},
      {"frames numbered from 6813", small, Renumbered(SmallMotion(300), 6813), {}, O::kConverted},
      // A first frame numbered 0 would be lost as header: both refuse it,
      // and the stages read it with tolerant.
      {"frames numbered from 0", small, Renumbered(SmallMotion(100), 0), {}, O::kFailed},
      {"frames numbered from 0, tolerant", small, Renumbered(SmallMotion(100), 0), tolerant,
       O::kDeclined},
      {"a gap in the first batch",
       small,
       Renumbered(SmallMotion(40), 1) + Renumbered(SmallMotion(40), 60).substr(46),
       {},
       O::kConverted},
      {"fewer frames than one batch, numbered anyhow",
       small,
       Renumbered(SmallMotion(30), 500) + Renumbered(SmallMotion(20), 7).substr(46),
       {},
       O::kConverted},
      {"a gap after the first batch",
       small,
       Renumbered(SmallMotion(100), 1) + Renumbered(SmallMotion(100), 120).substr(46),
       {},
       O::kDeclined},
      {"numbers that start again",
       small,
       Renumbered(SmallMotion(100), 1) + Renumbered(SmallMotion(100), 1).substr(46),
       {},
       O::kDeclined},
      {"a number repeated in the last batch",
       small,
       Renumbered(SmallMotion(190), 1) + Renumbered(SmallMotion(10), 190).substr(46),
       {},
       O::kDeclined},
      {"a frame without a bone",
       small,
       SmallMotion(150,
                   [](int n, std::vector<std::string>& lines) {
                     if (n == 100) lines.pop_back();
                   }),
       {},
       O::kDeclined},
      {"a bone twice in a frame",
       small,
       SmallMotion(150,
                   [](int n, std::vector<std::string>& lines) {
                     if (n == 30) lines.push_back("ltibia 45");
                   }),
       {},
       O::kDeclined},
      {"a short line late", small, SmallMotion(300, shortLineAt(250)), {}, O::kFailed},
      {"a short line in the first batch", small, SmallMotion(100, shortLineAt(3)), {}, O::kFailed},
      {"scaled beyond the range", small, SmallMotion(100), huge, O::kDeclined},
      {"scaled beyond the range and a short line late", small, SmallMotion(300, shortLineAt(280)),
       huge, O::kDeclined},
      {"a broken skeleton", "not a skeleton\n", SmallMotion(10), {}, O::kFailed},
      {"tolerant", small, SmallMotion(10), tolerant, O::kDeclined},
  };
}

struct Result {
  ConversionOutcome outcome;
  std::string messages;
  bool written;
  std::string text;
};

Result Convert(const std::string& asf, const std::string& amc, const std::string& bvh,
               const ConversionOptions& options) {
  const ConversionResult result = ConvertFiles(asf, amc, bvh, options);
  Result r{result.outcome, result.Messages(), Exists(bvh), {}};
  if (r.written) r.text = test::ReadFile(bvh);
  return r;
}

// The case converted by the three stages, by the chosen way (with and
// without progress, from files and from memory) and by the one pass alone:
// the same outcome, messages and bytes, and the one pass does c.onePass.
void CheckAgainstTheStages(const Case& c) {
  {
    TempDir dir;
    const std::string asf = dir.Write("in.asf", c.asf);
    const std::string amc = dir.Write("in.amc", c.amc);
    const std::string bvh = dir.File("out.bvh");

    // A status sink makes the conversion take the three stages.
    Result staged;
    {
      ScopedStatusSink status([](const std::string&) {});
      staged = Convert(asf, amc, bvh, c.options);
    }
    // Every failing case fails with a message, so that equal messages say
    // something; a converted one shows at most warnings.
    EXPECT_EQ(staged.outcome == ConversionOutcome::kConverted,
              staged.messages.find("Error") == std::string::npos)
        << staged.messages;
    std::remove(bvh.c_str());
    // Without progress and with it, as the front ends convert.
    for (const bool progress : {false, true}) {
      std::optional<ScopedProgressSink> sink;
      if (progress) sink.emplace([](const Progress&) { return true; });
      const Result chosen = Convert(asf, amc, bvh, c.options);
      EXPECT_EQ(chosen.outcome, staged.outcome);
      EXPECT_EQ(chosen.messages, staged.messages);
      EXPECT_EQ(chosen.written, staged.written);
      EXPECT_TRUE(chosen.text == staged.text) << "the files differ";
      std::remove(bvh.c_str());
    }
    // The same from memory.
    std::string text;
    const ConversionResult inMemory =
        ConvertText(c.asf, c.amc, text, c.options, {.asf = asf, .amc = amc, .bvh = bvh});
    EXPECT_EQ(inMemory.outcome, staged.outcome);
    EXPECT_EQ(inMemory.Messages(), staged.messages);
    EXPECT_TRUE(text == staged.text) << "the texts differ";

    // What the one pass itself does; declining leaves nothing.
    std::vector<Diagnostic> reported;
    OnePassOutcome outcome;
    {
      const ScopedDiagnostics collect(reported);
      outcome = ConvertInOnePass(asf, amc, bvh, c.options);
    }
    EXPECT_EQ(outcome, c.onePass);
    if (outcome == OnePassOutcome::kDeclined) {
      EXPECT_TRUE(reported.empty());
      EXPECT_FALSE(Exists(bvh));
    }
  }
}

// The formats the one pass writes: BVH, and glTF in both forms (the keys
// made while the motion is read, edit/gltf_stream.h).
const std::vector<std::optional<OutputFormat>> kFormats = {std::nullopt, OutputFormat::kGlb,
                                                           OutputFormat::kGltf};

TEST(one_pass, gives_what_the_three_stages_give) {
  for (const std::optional<OutputFormat>& format : kFormats) {
    for (Case c : Cases()) {
      SCOPED_TRACE(c.name + (format ? std::string(OutputExtension(*format)) : ""));
      c.options.format = format;
      CheckAgainstTheStages(c);
    }
  }
}

// Edited takes go through the one pass too: each edit set on motions of
// every shape (within one batch, on a batch's edge, many batches, numbered
// from far on, varied channels), against the staged edited writer. An
// edit that fails is declined, as is a motion the one pass declines, so
// that the stages report in their order.
TEST(one_pass, edited_takes_give_what_the_three_stages_give) {
  struct Motion {
    std::string name;
    std::string asf;
    std::string amc;
    int frames;
    OnePassOutcome onePass;  // without edits
    bool smallBones = true;  // the bones of the small skeleton
  };
  // Whether an edit fails on a motion.
  using Fails = std::function<bool(const Motion&)>;
  // A range without frames, found once the frame count is known.
  const auto fewerFrames = [](int frames) {
    return [frames](const Motion& m) { return m.frames < frames; };
  };
  const Fails otherBones = [](const Motion& m) { return !m.smallBones; };
  struct Edit {
    std::string name;
    std::function<void(ConversionOptions&)> set;
    Fails fails = {};  // unset: never
    // Found with the frame count (at the first hand-over), not with the
    // first block of frames to write.
    bool foundByCount = false;
  };
  const std::vector<Edit> edits = {
      {"resample 120 to 50",
       [](ConversionOptions& o) {
         o.frameTime = 1.0 / 120.0;
         o.edit.resampleRate = 50.0;
       }},
      {"resample 30 to 25", [](ConversionOptions& o) { o.edit.resampleRate = 25.0; }},
      {"resample 30 to 15, every other frame",
       [](ConversionOptions& o) { o.edit.resampleRate = 15.0; }},
      {"resample 30 to 7", [](ConversionOptions& o) { o.edit.resampleRate = 7.0; }},
      {"resample 30 to 100", [](ConversionOptions& o) { o.edit.resampleRate = 100.0; }},
      {"frames 20 to 150",
       [](ConversionOptions& o) {
         o.edit.firstFrame = 20;
         o.edit.lastFrame = 150;
       }},
      {"from frame 150, resampled",
       [](ConversionOptions& o) {
         o.edit.firstFrame = 150;
         o.edit.resampleRate = 50.0;
       },
       fewerFrames(150), true},
      {"from 1.5 s to 4.2 s",
       [](ConversionOptions& o) {
         o.edit.startTime = 1.5;
         o.edit.endTime = 4.2;
       },
       fewerFrames(46), true},
      {"to frame 10000", [](ConversionOptions& o) { o.edit.lastFrame = 10000; }},
      {"frame 30 on", [](ConversionOptions& o) { o.edit.firstFrame = 30; }, fewerFrames(30), true},
      {"a range without frames", [](ConversionOptions& o) { o.edit.firstFrame = 5000; },
       fewerFrames(5000), true},
      {"metres and a scale, with the note",
       [](ConversionOptions& o) {
         o.edit.units = LengthUnits::kMetres;
         o.edit.unitsGiven = true;
         o.scale = 2.5;
       }},
      {"a preset's rate and units, resampled",
       [](ConversionOptions& o) {
         o.edit.presetFrameTime = 1.0 / 60.0;
         o.edit.presetUnits = LengthUnits::kCentimetres;
         o.edit.resampleRate = 24.0;
       }},
      {"portable root and rest frame",
       [](ConversionOptions& o) {
         o.edit.portableRoot = true;
         o.edit.restFrame = true;
         o.edit.units = LengthUnits::kInches;
         o.edit.unitsGiven = true;
       }},
      {"bones without degrees of freedom folded",
       [](ConversionOptions& o) {
         o.edit.dropFixed = true;
         o.edit.resampleRate = 20.0;
       }},
      {"a bone dropped by name", [](ConversionOptions& o) { o.edit.dropBones = {"ltibia"}; },
       otherBones},
      {"a bone that is not there", [](ConversionOptions& o) { o.edit.dropBones = {"wing"}; },
       [](const Motion&) { return true; }},
      {"names",
       [](ConversionOptions& o) {
         o.edit.nameMapPath = "names.txt";
         o.edit.nameMap = {{"lfemur", "LeftUpLeg", 1}};
         o.edit.rootName = "Hips";
       },
       otherBones},
      {"scaled beyond the range",
       [](ConversionOptions& o) {
         o.edit.units = LengthUnits::kCentimetres;
         o.edit.unitsGiven = true;
         o.scale = 1e308;
       },
       [](const Motion&) { return true; }},
      {"everything",
       [](ConversionOptions& o) {
         o.frameTime = 1.0 / 120.0;
         o.edit.startTime = 0.1;
         o.edit.lastFrame = 250;
         o.edit.resampleRate = 50.0;
         o.edit.dropFixed = true;
         o.edit.rootName = "Hips";
         o.edit.units = LengthUnits::kMetres;
         o.edit.unitsGiven = true;
         o.edit.portableRoot = true;
         o.edit.restFrame = true;
       }},
  };
  const std::string small = test::kSmallAsf;
  const auto shortLineAt250 = [](int n, std::vector<std::string>& lines) {
    if (n == 250) lines[1] = "lfemur -10 5";
  };
  using O = OnePassOutcome;
  const std::vector<Motion> motions = {
      {"30 frames", small, SmallMotion(30), 30, O::kConverted},
      {"one batch", small, SmallMotion(64), 64, O::kConverted},
      {"300 frames", small, SmallMotion(300), 300, O::kConverted},
      {"numbered from 6813", small, Renumbered(SmallMotion(700), 6813), 700, O::kConverted},
      {"varied channels", synthetic::VariedSkeletonText(), synthetic::VariedMotionText(300, 7), 300,
       O::kConverted, false},
      {"humanoid", synthetic::SkeletonText(), synthetic::MotionText(400, 5), 400, O::kConverted},
      {"a short line late", small, SmallMotion(300, shortLineAt250), 300, O::kFailed},
      {"a gap after the first batch", small,
       Renumbered(SmallMotion(100), 1) + Renumbered(SmallMotion(100), 120).substr(46), 200,
       O::kDeclined},
  };
  for (const std::optional<OutputFormat>& format : kFormats) {
    for (const Motion& motion : motions) {
      for (const Edit& edit : edits) {
        SCOPED_TRACE(motion.name + ", " + edit.name +
                     (format ? std::string(OutputExtension(*format)) : ""));
        Case c{edit.name, motion.asf, motion.amc, {}, motion.onePass};
        edit.set(c.options);
        c.options.format = format;
        // The figure and the turn of a Z-up skeleton ride along with
        // .gltf: the mesh comes from the joints, the turn changes the
        // root's keys and adds a note.
        c.options.figure = format == OutputFormat::kGltf;
        c.options.zUp = format == OutputFormat::kGltf;
        // A failing edit declines, unless the read fails before the edit
        // is made (the first block of frames to write is not complete).
        if (edit.fails && edit.fails(motion)) {
          c.onePass =
              motion.onePass == O::kFailed && !edit.foundByCount ? O::kFailed : O::kDeclined;
        }
        CheckAgainstTheStages(c);
      }
    }
  }
}

// Numbers that stop giving the count the head states are found at the
// next hand-over: the three stages start over from there, not after the
// whole motion was read a first time.
TEST(one_pass, declines_where_the_numbers_break_the_count) {
  TempDir dir;
  const std::string asf = dir.Write("in.asf", test::kSmallAsf);
  const std::string amc =
      dir.Write("in.amc", SmallMotion(300) + Renumbered(SmallMotion(3000), 320).substr(46));
  std::vector<Progress> events;
  const ConversionResult result =
      ConvertFiles(asf, amc, dir.File("out.bvh"), {}, [&](const Progress& p) {
        events.push_back(p);
        return true;
      });
  EXPECT_TRUE(result.converted());
  // The one pass's events, then the stages' from the skeleton on.
  const auto restart = std::find_if(events.begin() + 1, events.end(), [](const Progress& p) {
    return p.stage == ProgressStage::kSkeleton;
  });
  ASSERT_NE(restart, events.end());
  const Progress& lastOfOnePass = *(restart - 1);
  EXPECT_EQ(lastOfOnePass.stage, ProgressStage::kWriting);
  EXPECT_EQ(lastOfOnePass.frame, 256);
  // Frames numbered 1 to 300, then 320 to 3319: the head said 3319, the
  // hand-over after frame 320 found the gap.
  EXPECT_EQ(lastOfOnePass.total, 3319);
  EXPECT_EQ(events.back().frame, 3300);
  EXPECT_EQ(events.back().total, 3300);
}

TEST(one_pass, declines_while_status_texts_are_shown) {
  test::SmallFileSet set;
  ScopedStatusSink status([](const std::string&) {});
  EXPECT_EQ(ConvertInOnePass(set.asf, set.amc, set.bvh, {}), OnePassOutcome::kDeclined);
  EXPECT_FALSE(Exists(set.bvh));
}

// A glTF take whose buffer would pass 32-bit sizes (ten seconds of the
// humanoid resampled to a million frames per second: about 4.8 GB of keys)
// is refused with its message before room is taken for its keys, by the
// one pass and by the stages alike, and nothing is written.
TEST(one_pass, refuses_a_gltf_take_beyond_32_bits_before_making_its_keys) {
  TempDir dir;
  const std::string asf = dir.Write("in.asf", synthetic::SkeletonText());
  const std::string amc = dir.Write("in.amc", synthetic::MotionText(300, 5));
  ConversionOptions options;
  options.edit.resampleRate = 1e6;
  for (const OutputFormat format : {OutputFormat::kGlb, OutputFormat::kGltf}) {
    const std::string out = dir.File(std::string("out") + std::string(OutputExtension(format)));
    const ConversionResult result = ConvertFiles(asf, amc, out, options);
    EXPECT_EQ(result.outcome, ConversionOutcome::kFailed);
    EXPECT_NE(result.Messages().find("too large for a glTF file"), std::string::npos)
        << result.Messages();
    EXPECT_FALSE(Exists(out));
  }
}

}  // namespace
}  // namespace pellwick
