// The glTF writer against the tests' own reading of glTF (gltf_structure.h):
// every generated take, with every editing option and the figure, passes
// the structural check, and its joints' world positions by the node TRS
// chain are the check's forward kinematics of the edited BVH take to what
// single precision explains; .gltf holds the .glb's JSON and buffer; the
// bytes of a generated take are fixed by a checksum; the JSON pieces
// follow their rules.
#include "edit/gltf_writer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "check/bvh_poses.h"
#include "edit/edit_take.h"
#include "edit/editable_take.h"
#include "edit/json_text.h"
#include "formats/amc_reader.h"
#include "formats/asf_reader.h"
#include "gltf_structure.h"
#include "support/diagnostics.h"
#include "testing/synthetic_take.h"

namespace pellwick {
namespace {

using gltf_test::GltfFile;

struct Take {
  MocapModel model;
  Take(const std::string& asf, const std::string& amc) {
    EXPECT_TRUE(ReadAsfText(asf, "take.asf", model));
    if (!amc.empty()) {
      EXPECT_TRUE(ReadAmcText(amc, "take.amc", model));
    }
  }
};

// The humanoid with its root away from the origin, so that the root's
// OFFSET and translation both count.
std::string MovedHumanoid() {
  std::string text = synthetic::SkeletonText();
  const std::string zero = "position 0 0 0";
  text.replace(text.find(zero), zero.size(), "position 1.5 -2.25 3");
  return text;
}

std::string Written(const MocapModel& model, const ConversionOptions& options, OutputFormat format,
                    std::vector<Diagnostic>* messages = nullptr) {
  std::vector<Diagnostic> found;
  ScopedDiagnostics collect(messages != nullptr ? *messages : found);
  std::string bytes;
  EXPECT_TRUE(WriteGltf(model, "take.glb", options, format, "take.asf", &bytes));
  return bytes;
}

GltfFile ReadGlbChecked(const std::string& bytes) {
  GltfFile file;
  std::vector<std::string> problems;
  EXPECT_TRUE(gltf_test::ReadGlb(bytes, file, problems));
  for (const std::string& problem : Validate(file)) problems.push_back(problem);
  for (const std::string& problem : problems) ADD_FAILURE() << problem;
  return file;
}

// The edited BVH take of the same options, lengths in metres where the
// options keep the skeleton's numbers, as glTF writes them.
EditableTake Reference(const MocapModel& model, ConversionOptions options) {
  if (!options.edit.unitsGiven && options.edit.presetUnits == LengthUnits::kAsWritten &&
      options.scale == 1.0) {
    options.edit.units = LengthUnits::kMetres;
    options.edit.unitsGiven = true;
  }
  EditableTake take;
  EXPECT_TRUE(MakeEditableTake(model, options, take));
  std::vector<Diagnostic> notes;
  ScopedDiagnostics collect(notes);
  EXPECT_TRUE(EditTake(take, model, options, "take.asf"));
  return take;
}

struct OptionCase {
  const char* name;
  std::function<void(ConversionOptions&)> set;
};

const std::vector<OptionCase> kOptionCases = {
    {"no options", [](ConversionOptions&) {}},
    {"figure", [](ConversionOptions& o) { o.figure = true; }},
    {"exact offsets, fps 120",
     [](ConversionOptions& o) {
       o.exactOffsets = true;
       o.frameTime = 1.0 / 120.0;
     }},
    {"centimetres and a scale",
     [](ConversionOptions& o) {
       o.edit.units = LengthUnits::kCentimetres;
       o.edit.unitsGiven = true;
       o.scale = 0.5;
     }},
    {"a scale alone keeps the skeleton's numbers", [](ConversionOptions& o) { o.scale = 2.0; }},
    {"preset",
     [](ConversionOptions& o) {
       o.edit.presetFrameTime = 1.0 / 120.0;
       o.edit.presetUnits = LengthUnits::kMetres;
     }},
    {"portable root, rest frame, figure",
     [](ConversionOptions& o) {
       o.edit.portableRoot = true;
       o.edit.restFrame = true;
       o.figure = true;
     }},
    {"trim and an interpolated resample",
     [](ConversionOptions& o) {
       o.edit.firstFrame = 3;
       o.edit.lastFrame = 40;
       o.edit.resampleRate = 47.0;
     }},
    {"drop fingers, toes and fixed bones, rename the root",
     [](ConversionOptions& o) {
       o.edit.dropFingers = true;
       o.edit.dropToes = true;
       o.edit.dropFixed = true;
       o.edit.rootName = "pelvis";
       o.figure = true;
     }},
};

// The largest distance of any joint from the root plus the root's largest
// displacement: the size that single precision's relative error scales.
double SizeOf(const EditableTake& take) {
  double size = 0.0;
  for (const TakeJoint& joint : take.joints) {
    size += std::sqrt(joint.offset[0] * joint.offset[0] + joint.offset[1] * joint.offset[1] +
                      joint.offset[2] * joint.offset[2]);
  }
  double root = 0.0;
  for (int f = 0; f < take.frameCount; ++f) {
    for (int c = 0; c < 3; ++c) root = std::max(root, std::fabs(take.Frame(f)[c]));
  }
  return size + root;
}

TEST(gltf_writer, every_option_gives_a_valid_file_whose_joints_are_the_forward_kinematics) {
  const std::vector<std::pair<const char*, std::pair<std::string, std::string>>> takes = {
      {"humanoid", {MovedHumanoid(), synthetic::MotionText(60, 3)}},
      {"varied", {synthetic::VariedSkeletonText(), synthetic::VariedMotionText(60, 2)}},
  };
  for (const auto& [takeName, texts] : takes) {
    Take take(texts.first, texts.second);
    for (const OptionCase& c : kOptionCases) {
      SCOPED_TRACE(std::string(takeName) + ", " + c.name);
      ConversionOptions options;
      c.set(options);
      const GltfFile file = ReadGlbChecked(Written(take.model, options, OutputFormat::kGlb));
      const EditableTake reference = Reference(take.model, options);
      const std::size_t joints = reference.joints.size();
      ASSERT_EQ(file.json["nodes"].Size(), joints + (options.figure ? 1 : 0));
      EXPECT_EQ(file.json["skins"][0]["joints"].Size(), joints);
      EXPECT_EQ(file.json["nodes"][0]["name"].text,
                options.edit.rootName.empty() ? "hip" : options.edit.rootName);
      EXPECT_EQ(file.json.Has("meshes"), options.figure);
      const double times =
          file.json["animations"][0]["samplers"][0].kind == gltf_test::Json::kObject
              ? file.json["accessors"][1]["count"].number
              : 0.0;
      EXPECT_EQ(times, reference.frameCount);
      // Every stored float is off by at most half an ulp (2^-24 of it), and
      // the errors along a chain add up to a few of those of the size: the
      // takes here come to about 0.6 * 2^-24 of it; 2e-7 is 3.4 * 2^-24.
      const double tolerance = 2e-7 * SizeOf(reference);
      double worst = 0.0;
      for (const int frame : {0, reference.frameCount / 2, reference.frameCount - 1}) {
        std::vector<JointPose> poses;
        ComputeBvhPoses(ToBvhDocument(reference), frame, poses);
        const std::vector<std::array<double, 3>> positions = WorldPositions(file, frame);
        for (std::size_t j = 0; j < joints; ++j) {
          const double d = std::hypot(positions[j][0] - poses[j].position.x,
                                      positions[j][1] - poses[j].position.y,
                                      positions[j][2] - poses[j].position.z);
          worst = std::max(worst, d);
        }
      }
      EXPECT_LE(worst, tolerance);
      EXPECT_GT(worst, 0.0);  // the comparison sees the rounding to float
    }
  }
}

TEST(gltf_writer, gltf_text_holds_the_json_and_buffer_of_the_glb) {
  Take take(MovedHumanoid(), synthetic::MotionText(7, 1));
  ConversionOptions options;
  options.figure = true;
  const GltfFile glb = ReadGlbChecked(Written(take.model, options, OutputFormat::kGlb));
  GltfFile text;
  std::vector<std::string> problems;
  EXPECT_TRUE(
      gltf_test::ReadGltfText(Written(take.model, options, OutputFormat::kGltf), text, problems));
  EXPECT_TRUE(problems.empty());
  EXPECT_TRUE(Validate(text).empty());
  EXPECT_EQ(text.bin, glb.bin.substr(0, text.bin.size()));
  EXPECT_EQ(text.bin.size(), static_cast<std::size_t>(glb.json["buffers"][0]["byteLength"].number));
  EXPECT_EQ(text.json["nodes"].Size(), glb.json["nodes"].Size());
  EXPECT_EQ(text.json["accessors"].Size(), glb.json["accessors"].Size());
}

TEST(gltf_writer, a_take_without_frames_has_no_animation_and_notes_the_metres) {
  Take take(synthetic::SkeletonText(), "");  // the skeleton alone
  std::vector<Diagnostic> messages;
  const GltfFile file =
      ReadGlbChecked(Written(take.model, ConversionOptions{}, OutputFormat::kGlb, &messages));
  EXPECT_FALSE(file.json.Has("animations"));
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(messages[0].text.find("written in metres"), std::string::npos) << messages[0].text;
}

TEST(gltf_writer, names_from_the_map_and_the_bytes_of_a_generated_take) {
  Take take(synthetic::SkeletonText(), synthetic::MotionText(30, 5));
  ConversionOptions options;
  options.edit.nameMap = {{"lfemur", "LeftUpLeg", 1}, {"head", "Head\"1", 2}};
  options.edit.nameMapPath = "map.txt";
  const std::string bytes = Written(take.model, options, OutputFormat::kGlb);
  const GltfFile file = ReadGlbChecked(bytes);
  std::vector<std::string> names;
  for (const gltf_test::Json& node : file.json["nodes"].items) names.push_back(node["name"].text);
  EXPECT_NE(std::find(names.begin(), names.end(), "LeftUpLeg"), names.end());
  EXPECT_NE(std::find(names.begin(), names.end(), "Head\"1"), names.end());
  EXPECT_NE(std::find(names.begin(), names.end(), "Head\"1_end"), names.end());
  // 64-bit FNV-1a of the file: any change of a number, a key or the layout
  // shows here, on every platform alike.
  std::uint64_t hash = 0xcbf29ce484222325ull;
  for (const char c : bytes) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 0x100000001b3ull;
  }
  EXPECT_EQ(bytes.size(), 26752u);
  EXPECT_EQ(hash, 0x51d07141999f1281ull);
}

TEST(json_text, floats_strings_and_base64_follow_their_rules) {
  const std::vector<std::pair<float, std::string>> floats = {
      {0.0f, "0"},
      {-0.0f, "0"},
      {1.0f, "1"},
      {0.1f, "0.1"},
      {-2.5f, "-2.5"},
      {1.0f / 3.0f, "0.33333334"},
      {16777216.0f, "16777216"},
      {1e-7f, "1e-07"},
      {3.4028235e38f, "3.4028235e+38"},
      {0.056444f, "0.056444"},
  };
  for (const auto& [value, text] : floats) {
    std::string out;
    AppendJsonFloat(out, value);
    EXPECT_EQ(out, text);
    EXPECT_EQ(static_cast<float>(std::strtod(out.c_str(), nullptr)), value) << out;
  }
  const std::vector<std::pair<std::string, std::string>> strings = {
      {"hip", "\"hip\""},
      {"a\"b\\c", "\"a\\\"b\\\\c\""},
      {std::string("\x01\t\x7f", 3), "\"\\u0001\\u0009\\u007f\""},
      {"k\xC3\xA9", "\"k\xC3\xA9\""},                 // valid UTF-8 stays
      {"k\xE9", "\"k\\u00e9\""},                      // a Latin-1 byte becomes its character
      {"\xC3", "\"\\u00c3\""},                        // a cut sequence too
      {"\xED\xA0\x80", "\"\\u00ed\\u00a0\\u0080\""},  // no surrogates
  };
  for (const auto& [text, json] : strings) {
    std::string out;
    AppendJsonString(out, text);
    EXPECT_EQ(out, json);
  }
  const std::vector<std::pair<std::string, std::string>> base64 = {
      {"", ""},        {"f", "Zg=="},        {"fo", "Zm8="},
      {"foo", "Zm9v"}, {"foob", "Zm9vYg=="}, {std::string("\xff\x00\xfe", 3), "/wD+"},
  };
  for (const auto& [bytes, text] : base64) {
    std::string out;
    AppendBase64(out, bytes);
    EXPECT_EQ(out, text);
  }
}

}  // namespace
}  // namespace pellwick
