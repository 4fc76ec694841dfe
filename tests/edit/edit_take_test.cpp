// Each edit's invariant on generated takes: the unedited take prints as the
// writer writes it; trimming and integer resampling keep frames byte for
// byte; interpolated resampling keeps the frames it lands on and slerps the
// ones between; the rest frame is zeros before an unchanged file; renaming
// changes only names; units multiply lengths by the skeleton's factor; a
// portable root moves the figure nowhere.
#include "edit/edit_take.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "check/bvh_poses.h"
#include "edit/editable_take.h"
#include "formats/amc_reader.h"
#include "formats/asf_reader.h"
#include "formats/bvh_writer.h"
#include "testing/synthetic_take.h"

namespace pellwick {
namespace {

// The motion is read into the model that the skeleton has already filled, so the two reads keep
// this order. gtest's fatal assertions cannot be used in a constructor, hence EXPECT: after a
// failed read the test still runs on, with whatever the model then holds.
struct Take {
  MocapModel model;
  explicit Take(const std::string& asf, const std::string& amc) {
    EXPECT_TRUE(ReadAsfText(asf, "take.asf", model));
    EXPECT_TRUE(ReadAmcText(amc, "take.amc", model));
  }
};

std::string Humanoid() { return synthetic::SkeletonText(); }

// The humanoid with its root away from the origin.
std::string MovedHumanoid() {
  std::string text = synthetic::SkeletonText();
  const std::string zero = "position 0 0 0";
  // Replaces just the first match. If the generated skeleton stopped containing this exact text,
  // find would return npos and replace would throw std::out_of_range, so a change of the
  // generator's format shows up here.
  text.replace(text.find(zero), zero.size(), "position 1.5 -2.25 3");
  return text;
}

// Renders the take through the production writer into a string. The writer holds a pointer to
// text, so Finish is called, and its success expected, before text is returned.
std::string Print(const EditableTake& take) {
  std::string text;
  TextFileWriter out(&text);
  WriteEditableTake(take, out);
  EXPECT_TRUE(out.Finish());
  return text;
}

// Builds a fresh editable take on each call and leaves the model as it was, so a test can edit one
// result in place and compare it with another from the same model.
EditableTake Made(const MocapModel& model, const ConversionOptions& options = {}) {
  EditableTake take;
  EXPECT_TRUE(MakeEditableTake(model, options, take));
  return take;
}

// The lines of a text (CR LF ends), and its motion lines.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t at = 0;
  // Needs text whose last line also ends in CR LF, because each pass relies on finding one from at
  // onwards. For "a\r\nb\r\n" at goes 0, 3, 6 and the result is a and b; an empty text gives no
  // lines.
  while (at < text.size()) {
    const std::size_t end = text.find("\r\n", at);
    lines.push_back(text.substr(at, end - at));
    at = end + 2;
  }
  return lines;
}
std::vector<std::string> MotionLinesOf(const std::string& text) {
  std::vector<std::string> lines = Lines(text);
  std::size_t motion = 0;
  while (lines[motion] != "MOTION") ++motion;
  // The 3 skips MOTION itself and the Frames and Frame Time lines, leaving one line per frame. The
  // text must contain a MOTION line, since the search above has no other end.
  return {lines.begin() + static_cast<std::ptrdiff_t>(motion) + 3, lines.end()};
}
std::vector<std::string> HeadOf(const std::string& text) {
  std::vector<std::string> lines = Lines(text);
  std::size_t motion = 0;
  while (lines[motion] != "MOTION") ++motion;
  // Stops before MOTION, so the frame count and frame time, which trimming and resampling may
  // change, stay out of comparisons of the skeleton part.
  return {lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(motion)};
}

TEST(editable_take, unedited_prints_the_writers_bytes) {
  const struct {
    const char* what;
    std::string asf;
    std::string amc;
  } takes[] = {
      {"humanoid", Humanoid(), synthetic::MotionText(70, 3)},
      {"moved root", MovedHumanoid(), synthetic::MotionText(5, 4)},
      {"varied", synthetic::VariedSkeletonText(), synthetic::VariedMotionText(9, 2)},
      {"wide", synthetic::WideSkeletonText(40), synthetic::WideMotionText(40, 3, 5)},
  };
  ConversionOptions scaled;
  scaled.scale = 0.056444;
  ConversionOptions exact;
  exact.exactOffsets = true;
  exact.frameTime = 1.0 / 120;
  for (const auto& t : takes) {
    Take take(t.asf, t.amc);
    for (const ConversionOptions& options : {ConversionOptions{}, scaled, exact}) {
      SCOPED_TRACE(t.what);
      std::string written;
      ASSERT_TRUE(WriteBvhText(take.model, written, "take.bvh", options));
      EditableTake edited = Made(take.model, options);
      std::array<double, 3> rest{};
      // The writer gets the scale through its options, while the editable take gets it from this
      // call. The factor 1.0 leaves the units alone, and false keeps the root's offset in the
      // skeleton part.
      ASSERT_TRUE(ScaleLengths(edited, 1.0, options.scale, false, rest));
      EXPECT_EQ(Print(edited), written);
    }
  }
}

TEST(edit_take, trimming_and_integer_resampling_keep_frames_byte_for_byte) {
  Take take(Humanoid(), synthetic::MotionText(50, 7));
  const std::string whole = Print(Made(take.model));
  const std::vector<std::string> frames = MotionLinesOf(whole);
  // Frame n lies at (n - 1) * sourceTime, and both ends of a range are kept: at 30 frames a
  // second, 0.1 to 0.2 s covers frames 4 to 7, and 0.09 to 0.11 s holds frame 4 alone. From 120 to
  // 30 the step is 4, so 50 frames leave 13, the last being 49.
  const struct {
    const char* what;
    // An empty optional leaves that limit unset, so the range is open on that side.
    std::optional<int> first, last;
    std::optional<double> start, end;
    double sourceTime;
    std::optional<double> rate;
    std::vector<int> kept;  // frame numbers from 1
  } cases[] = {
      {"first and last", 3, 5, {}, {}, 1.0 / 30, {}, {3, 4, 5}},
      {"last past the end", 48, 900, {}, {}, 1.0 / 30, {}, {48, 49, 50}},
      {"one frame", 7, 7, {}, {}, 1.0 / 30, {}, {7}},
      {"by time", {}, {}, 0.1, 0.2, 1.0 / 30, {}, {4, 5, 6, 7}},
      {"time between frames", {}, {}, 0.09, 0.11, 1.0 / 30, {}, {4}},
      {"every fourth of 120",
       {},
       {},
       {},
       {},
       1.0 / 120,
       30.0,
       {1, 5, 9, 13, 17, 21, 25, 29, 33, 37, 41, 45, 49}},
      {"trimmed, then every second", 10, 16, {}, {}, 1.0 / 60, 30.0, {10, 12, 14, 16}},
      {"the same rate", 1, 4, {}, {}, 1.0 / 30, 30.0, {1, 2, 3, 4}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EditableTake edited = Made(take.model);
    EditOptions edit;
    edit.firstFrame = c.first;
    edit.lastFrame = c.last;
    edit.startTime = c.start;
    edit.endTime = c.end;
    ASSERT_TRUE(TrimFrames(edited, edit, c.sourceTime));
    // Resampling comes after trimming, so its steps count from the first kept frame: the range 10
    // to 16 at half the rate gives 10, 12, 14, 16.
    if (c.rate) {
      ASSERT_TRUE(ResampleFrames(edited, c.sourceTime, *c.rate));
    }
    const std::string text = Print(edited);
    EXPECT_EQ(HeadOf(text), HeadOf(whole));
    std::vector<std::string> expected;
    for (const int n : c.kept) expected.push_back(frames[static_cast<std::size_t>(n - 1)]);
    EXPECT_EQ(MotionLinesOf(text), expected);
    // MotionLinesOf drops the header lines, so the written frame count needs a check of its own.
    EXPECT_NE(text.find("Frames: " + std::to_string(c.kept.size()) + "\r\n"), std::string::npos);
  }
}

TEST(edit_take, a_frame_range_without_frames_is_refused) {
  Take take(Humanoid(), synthetic::MotionText(10, 7));
  // The first pair starts just past the last of the 10 frames; the second ends before it starts.
  for (const auto& [first, last] : {std::pair{11, 20}, std::pair{5, 4}}) {
    EditableTake edited = Made(take.model);
    EditOptions edit;
    edit.firstFrame = first;
    edit.lastFrame = last;
    std::vector<Diagnostic> found;
    {
      // The inner block ends the collecting before found is examined, and keeps the expected error
      // inside this test.
      const ScopedDiagnostics collect(found);
      EXPECT_FALSE(TrimFrames(edited, edit, 1.0 / 30));
    }
    // Fatal, because the next line reads found[0].
    ASSERT_EQ(found.size(), 1u);
    EXPECT_NE(found[0].text.find("holds none of the 10 frames"), std::string::npos)
        << found[0].text;
  }
}

// The rotation of a Z, Y, X channel triple by the check's own math.
Mat3 ZyxRotation(const double* angles) {
  // Takes three consecutive angles in degrees, in channel order. With column vectors the X
  // rotation acts first and Z last.
  return RotationAbout(2, angles[0]) * RotationAbout(1, angles[1]) * RotationAbout(0, angles[2]);
}

// The slerp halfway between two rotations, by the check's own math: the
// rotation about the axis of b * a^T by half its angle, after a.
Mat3 HalfwayRotation(const Mat3& a, const Mat3& b) {
  // d is the rotation that leads from a to b: d * a equals b.
  const Mat3 d = b * a.Transposed();
  // The differences across the diagonal give the axis times twice the sine of the angle. With a
  // the identity and b 90 degrees about Z, this is (0, 0, 2), which is scaled to (0, 0, 1) below,
  // and h becomes 45 degrees in radians.
  Vec3 axis{d(2, 1) - d(1, 2), d(0, 2) - d(2, 0), d(1, 0) - d(0, 1)};
  // AngleBetween answers in degrees, while sin and cos below take radians.
  const double angle = AngleBetween(b, a) * std::numbers::pi / 180.0;
  const double length = axis.Length();
  // When a equals b there is no axis to normalise, and halfway is a itself; returning here avoids
  // a division by zero.
  if (length == 0.0) return a;
  axis = axis * (1.0 / length);
  // Rodrigues' formula for half the angle.
  const double h = angle / 2;
  const double s = std::sin(h);
  const double c = std::cos(h);
  Mat3 r;
  const double x = axis.x, y = axis.y, z = axis.z;
  r.e = {{{c + x * x * (1 - c), x * y * (1 - c) - z * s, x * z * (1 - c) + y * s},
          {y * x * (1 - c) + z * s, c + y * y * (1 - c), y * z * (1 - c) - x * s},
          {z * x * (1 - c) - y * s, z * y * (1 - c) + x * s, c + z * z * (1 - c)}}};
  return r * a;
}

TEST(edit_take, interpolated_resampling_keeps_the_frames_it_lands_on_and_slerps_between) {
  Take take(Humanoid(), synthetic::MotionText(41, 9));
  const EditableTake source = Made(take.model);
  const std::vector<std::string> frames = MotionLinesOf(Print(source));

  // 120 to 80: every second new frame lands on every third source frame.
  EditableTake eighty = source;
  ASSERT_TRUE(ResampleFrames(eighty, 1.0 / 120, 80));
  const std::vector<std::string> lines = MotionLinesOf(Print(eighty));
  // New frame j lies at source frame 1.5 * j. Frame 26 lies at 39, while frame 27 would lie at
  // 40.5, past the last source frame 40.
  ASSERT_EQ(lines.size(), 27u);  // 0 .. 40 source frames at 1.5 a step
  // For even j the source index is whole: j = 4 gives 4 / 2 * 3 = 6. Comparing printed lines shows
  // that such frames are kept as they are.
  for (std::size_t j = 0; j < lines.size(); j += 2) EXPECT_EQ(lines[j], frames[j / 2 * 3]);
  EXPECT_NE(Print(eighty).find("Frame Time: 0.012500\r\n"), std::string::npos);

  // 30 to 60: every odd new frame halfway between two source frames.
  EditableTake doubled = source;
  ASSERT_TRUE(ResampleFrames(doubled, 1.0 / 30, 60));
  // The 40 gaps between 41 frames are each split in two: 2 * 40 + 1 = 81.
  ASSERT_EQ(doubled.frameCount, 81);
  // Integer division finds the neighbours: j = 79 lies between source frames 39 and 40, the last
  // pair.
  for (int j = 1; j < doubled.frameCount; j += 2) {
    const double* a = source.Frame(j / 2);
    const double* b = source.Frame(j / 2 + 1);
    const double* mid = doubled.Frame(j);
    for (const TakeJoint& joint : source.joints) {
      // A joint without channels has no values in a frame, so there is nothing to compare.
      if (joint.channels.empty()) continue;
      if (joint.parent < 0) {  // the root: translation linear
        for (int k = 0; k < 3; ++k) {
          EXPECT_NEAR(mid[k], (a[k] + b[k]) / 2, 1e-12);
        }
        continue;
      }
      const int at = joint.firstValue;
      const Mat3 expected = HalfwayRotation(ZyxRotation(a + at), ZyxRotation(b + at));
      // Compares rotations instead of the three angles, since different triples can describe the
      // same rotation. The limit is in degrees.
      EXPECT_LT(AngleBetween(ZyxRotation(mid + at), expected), 1e-6) << joint.name << " " << j;
    }
  }
  for (int j = 0; j < doubled.frameCount; j += 2) {
    for (int k = 0; k < source.channelCount; ++k) {
      // Exact equality, not a tolerance: frames that coincide with a source frame must keep their
      // values unchanged.
      EXPECT_EQ(doubled.Frame(j)[k], source.Frame(j / 2)[k]);
    }
  }
}

TEST(edit_take, the_rest_frame_is_zeros_before_an_unchanged_file) {
  const struct {
    const char* what;
    std::string asf;
    bool portable;
    // Without a portable root the position stays in the root's offset, so the rest channels are
    // zero; with one the offset is zero and the channels must carry the position.
    std::string restRoot;  // the root's three translation values
  } cases[] = {
      {"root at the origin", Humanoid(), false, "0.0000 0.0000 0.0000"},
      {"moved root", MovedHumanoid(), false, "0.0000 0.0000 0.0000"},
      {"moved portable root", MovedHumanoid(), true, "1.5000 -2.2500 3.0000"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Take take(c.asf, synthetic::MotionText(6, 2));
    EditableTake plain = Made(take.model);
    EditableTake rest = Made(take.model);
    std::array<double, 3> restRoot{};
    ASSERT_TRUE(ScaleLengths(plain, 1.0, 1.0, c.portable, restRoot));
    // Both takes get the same scaling, so the added frame is their one difference. This call also
    // fills restRoot, so it must come before AddRestFrame.
    ASSERT_TRUE(ScaleLengths(rest, 1.0, 1.0, c.portable, restRoot));
    AddRestFrame(rest, restRoot);
    const std::vector<std::string> before = MotionLinesOf(Print(plain));
    const std::vector<std::string> after = MotionLinesOf(Print(rest));
    ASSERT_EQ(after.size(), before.size() + 1);
    EXPECT_EQ(std::vector<std::string>(after.begin() + 1, after.end()), before);
    std::string zeros = c.restRoot;
    // Starts at 3 because restRoot already supplies the three translation values.
    for (int k = 3; k < plain.channelCount; ++k) zeros += " 0.0000";
    EXPECT_EQ(after[0], zeros);
    EXPECT_EQ(HeadOf(Print(rest)), HeadOf(Print(plain)));
  }
}

// World positions of every joint by the check's forward kinematics.
std::vector<JointPose> Poses(const EditableTake& take, int frame) {
  std::vector<JointPose> poses;
  // Goes through the BVH document, so offsets and channels are combined as a reader of the file
  // would combine them.
  ComputeBvhPoses(ToBvhDocument(take), frame, poses);
  return poses;
}

TEST(edit_take, a_portable_root_and_units_keep_the_figure_in_place) {
  Take take(MovedHumanoid(), synthetic::MotionText(4, 5));
  const EditableTake plain = Made(take.model);
  EditableTake portable = plain;
  std::array<double, 3> rest{};
  ASSERT_TRUE(ScaleLengths(portable, 1.0, 1.0, true, rest));
  // The first OFFSET is the root's. Equal positions show that this one is zero and is followed by
  // the six channels, not some later joint's.
  EXPECT_EQ(Print(portable).find("\tOFFSET 0.00000 0.00000 0.00000\r\n\tCHANNELS 6"),
            Print(portable).find("\tOFFSET"));
  EditableTake metres = plain;
  const double factor = LengthFactor(LengthUnits::kMetres, take.model.lengthUnit);
  // With this skeleton's length unit of 0.45, a length of 0.45 becomes 0.0254. The root's 1.5
  // becomes about 0.0847, and the extra scale of 2 below makes it about 0.1693.
  EXPECT_DOUBLE_EQ(factor, 0.0254 / 0.45);
  ASSERT_TRUE(ScaleLengths(metres, factor, 2.0, true, rest));
  EXPECT_DOUBLE_EQ(rest[0], 1.5 * factor * 2.0);
  for (int frame = 0; frame < plain.frameCount; ++frame) {
    const std::vector<JointPose> a = Poses(plain, frame);
    const std::vector<JointPose> b = Poses(portable, frame);
    const std::vector<JointPose> m = Poses(metres, frame);
    for (std::size_t j = 0; j < a.size(); ++j) {
      EXPECT_LT((a[j].position - b[j].position).Length(), 1e-12);
      // Scaling all lengths by one number scales each world position by it too, so the plain pose
      // times factor * 2 must match. This take also has a portable root, so both edits are checked
      // together.
      EXPECT_LT((a[j].position * (factor * 2.0) - m[j].position).Length(), 1e-12);
    }
  }
}

TEST(edit_take, renamed_files_differ_only_in_names) {
  Take take(Humanoid(), synthetic::MotionText(3, 5));
  EditableTake plain = Made(take.model);
  EditableTake renamed = plain;
  EditOptions edit;
  edit.nameMapPath = "rig.map";
  // Each entry holds the skeleton's bone name, the new name and its line in the map. The root is
  // named here and in rootName as well; the expected ROOT Hips shows that rootName wins over
  // Pelvis.
  edit.nameMap = {{"lfemur", "LeftUpLeg", 1}, {"root", "Pelvis", 2}, {"head", "Head", 3}};
  edit.rootName = "Hips";
  ASSERT_TRUE(RenameJoints(renamed, edit, take.model));
  const std::vector<std::string> a = Lines(Print(plain));
  const std::vector<std::string> b = Lines(Print(renamed));
  ASSERT_EQ(a.size(), b.size());
  std::vector<std::pair<std::string, std::string>> changed;
  for (std::size_t i = 0; i < a.size(); ++i) {
    // Collects the differing pairs in file order, so a change to an offset, a channel or a frame
    // would appear as an extra pair and fail the comparison.
    if (a[i] != b[i]) changed.emplace_back(a[i], b[i]);
  }
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"ROOT hip", "ROOT Hips"},
      {"\t\tJOINT lfemur", "\t\tJOINT LeftUpLeg"},
      {"\t\t\t\t\t\tJOINT head", "\t\t\t\t\t\tJOINT Head"}};
  EXPECT_EQ(changed, expected);
}

TEST(edit_take, a_name_map_that_does_not_fit_the_skeleton_names_its_line) {
  Take take(Humanoid(), synthetic::MotionText(2, 5));
  const struct {
    std::vector<NameMapEntry> map;
    std::string message;
  } cases[] = {
      {{{"lfemur", "A", 1}, {"lfemr", "B", 4}}, "rig.map, line 4: the skeleton has no bone lfemr"},
      {{{"lfemur", "head", 7}}, "rig.map, line 7: the name head is also written for the bone head"},
  };
  for (const auto& c : cases) {
    EditableTake edited = Made(take.model);
    EditOptions edit;
    edit.nameMapPath = "rig.map";
    edit.nameMap = c.map;
    std::vector<Diagnostic> found;
    {
      const ScopedDiagnostics collect(found);
      EXPECT_FALSE(RenameJoints(edited, edit, take.model));
    }
    ASSERT_EQ(found.size(), 1u);
    EXPECT_NE(found[0].text.find(c.message), std::string::npos) << found[0].text;
    EXPECT_EQ(found[0].file, "rig.map");
  }
}

}  // namespace
}  // namespace pellwick
