// A Z-up take written with zUp: the twin of a Y-up take, every direction,
// the root's position, translations and rotations turned by +90 degrees
// about X and every bone axis that turn, gives in glTF the
// very joints of the Y-up take, at rest and in every frame, as .glb and as
// .gltf, with and without the figure, rest frame and portable root; the
// root node carries the turn and a note says so.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "edit/gltf_writer.h"
#include "formats/amc_reader.h"
#include "formats/asf_reader.h"
#include "gltf_structure.h"
#include "support/diagnostics.h"
#include "testing/fixture_texts.h"

namespace pellwick {
namespace {

using gltf_test::GltfFile;

// A skeleton with bones off every axis. zUp: the same skeleton lying in a
// Z-up world, (x, y, z) at (x, -z, y), its bone axes the +90 degrees about
// X that takes the Y-up world there. The root has no axis of its own: its
// rotations about X, Y and Z are there about X, Z and -Y, so its channels
// are listed RX RZ RY and the last angle negated (Motion).
std::string Skeleton(bool zUp) {
  const std::string axis = zUp ? "90 0 0 XYZ" : "0 0 0 XYZ";
  const auto dir = [&](double x, double y, double z) {
    const auto n = [](double v) { return std::to_string(v); };
    return zUp ? n(x) + " " + n(-z) + " " + n(y) : n(x) + " " + n(y) + " " + n(z);
  };
  std::string text =
      fixture::SkeletonText{
          .name = "upright",
          .length = "0.45",
          .documentation = "up-axis test",
          .position = zUp ? "1.5 -3 2" : "1.5 2 3",
          .order = zUp ? "TX TY TZ RX RZ RY" : "TX TY TZ RX RY RZ",
          .bones = {{"lfemur",
                     "root",
                     dir(0.3, -0.9, 0.2),
                     "7",
                     axis,
                     "rx ry rz",
                     {"(-180 180)", "(-180 180)", "(-180 180)"}},
                    {"ltibia",
                     "lfemur",
                     dir(0, -1, -0.25),
                     "6",
                     axis,
                     "rx rz",
                     {"(-180 180)", "(-180 180)"}},
                    {"chest",
                     "root",
                     dir(0.1, 1, -0.3),
                     "4",
                     axis,
                     "rz ry",
                     {"(-180 180)", "(-180 180)"}},
                    {"head", "chest", dir(0, 1, 0.4), "2", axis, ""}},
      }
          .Text();
  return text;
}

// Frames that move every channel; the Z-up twin's root translation turned
// and its rotation about Z negated (Skeleton).
std::string Motion(bool zUp) {
  std::string text = ":FULLY-SPECIFIED\n:DEGREES\n";
  for (int f = 1; f <= 6; ++f) {
    const double t = f * 0.7;
    const double tx = 2 * t;
    const double ty = 1 - t;
    const double tz = 0.5 * t * t;
    const auto n = [](double v) { return std::to_string(v); };
    text += std::to_string(f) + "\n";
    text += "root " + n(tx) + " " + (zUp ? n(-tz) + " " + n(ty) : n(ty) + " " + n(tz)) + " " +
            n(10 * t) + " " + n(-25 * t) + " " + n((zUp ? -40 : 40) * t) + "\n";
    text += "lfemur " + n(-30 * t) + " " + n(12 * t) + " " + n(5 * t) + "\n";
    text += "ltibia " + n(20 * t) + " " + n(-8 * t) + "\n";
    text += "chest " + n(15 * t) + " " + n(-33 * t) + "\n";
  }
  return text;
}

GltfFile Written(bool zUp, const ConversionOptions& base, OutputFormat format,
                 std::vector<Diagnostic>& messages) {
  MocapModel model;
  EXPECT_TRUE(ReadAsfText(Skeleton(zUp), "take.asf", model));
  EXPECT_TRUE(ReadAmcText(Motion(zUp), "take.amc", model));
  ConversionOptions options = base;
  options.zUp = zUp;
  std::string bytes;
  {
    ScopedDiagnostics collect(messages);
    EXPECT_TRUE(WriteGltf(model, "take.glb", options, format, "take.asf", &bytes));
  }
  GltfFile file;
  std::vector<std::string> problems;
  if (format == OutputFormat::kGlb) {
    EXPECT_TRUE(gltf_test::ReadGlb(bytes, file, problems));
  } else {
    EXPECT_TRUE(gltf_test::ReadGltfText(bytes, file, problems));
  }
  for (const std::string& problem : gltf_test::Validate(file)) problems.push_back(problem);
  for (const std::string& problem : problems) ADD_FAILURE() << problem;
  return file;
}

TEST(gltf_up_axis, a_z_up_twin_turned_has_the_joints_of_the_y_up_take) {
  struct Case {
    const char* name;
    OutputFormat format;
    bool figure, restFrame, portableRoot;
  };
  const Case cases[] = {
      {"glb", OutputFormat::kGlb, false, false, false},
      {"gltf with the figure", OutputFormat::kGltf, true, false, false},
      {"rest frame and portable root", OutputFormat::kGlb, true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ConversionOptions options;
    options.figure = c.figure;
    options.edit.restFrame = c.restFrame;
    options.edit.portableRoot = c.portableRoot;
    std::vector<Diagnostic> upright;
    std::vector<Diagnostic> turned;
    const GltfFile y = Written(false, options, c.format, upright);
    const GltfFile z = Written(true, options, c.format, turned);
    ASSERT_EQ(y.json["nodes"].Size(), z.json["nodes"].Size());
    EXPECT_FALSE(y.json["nodes"][0].Has("rotation"));
    ASSERT_TRUE(z.json["nodes"][0].Has("rotation"));
    EXPECT_NEAR(z.json["nodes"][0]["rotation"][0].number, -std::sqrt(0.5), 1e-7);

    // The rest pose (frame -1: the nodes alone) and every frame; 1e-5 of
    // the skeleton's size of some 0.9 m is far above single precision's
    // rounding of the turned keys and far below any wrong sign or axis.
    const int frames = 6 + (c.restFrame ? 1 : 0);
    double worst = 0.0;
    for (int frame = -1; frame < frames; ++frame) {
      GltfFile yFrame = y;
      GltfFile zFrame = z;
      if (frame < 0) {
        // An animation of no channels: the nodes' own TRS.
        gltf_test::Json still;
        still.kind = gltf_test::Json::kObject;
        still.members["channels"].kind = gltf_test::Json::kArray;
        for (GltfFile* file : {&yFrame, &zFrame}) file->json.members["animations"].items = {still};
      }
      const auto a = gltf_test::WorldPositions(yFrame, frame < 0 ? 0 : frame);
      const auto b = gltf_test::WorldPositions(zFrame, frame < 0 ? 0 : frame);
      for (std::size_t j = 0; j < a.size(); ++j) {
        worst =
            std::max(worst, std::hypot(a[j][0] - b[j][0], a[j][1] - b[j][1], a[j][2] - b[j][2]));
      }
    }
    EXPECT_LE(worst, 1e-5);

    bool noted = false;
    for (const Diagnostic& d : turned)
      noted = noted || d.text.find("--up-axis z") != std::string::npos;
    EXPECT_TRUE(noted);
    for (const Diagnostic& d : upright) EXPECT_EQ(d.text.find("--up-axis"), std::string::npos);
  }
}

}  // namespace
}  // namespace pellwick
