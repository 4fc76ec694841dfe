// BVH reader: reads a BVH file back into joints, channels and frame values
// (check/bvh_poses.h computes the world pose of every joint in a frame).
//
// Accepted text: the HIERARCHY section (ROOT, JOINT and End Site blocks with
// OFFSET and CHANNELS lines, names and keywords separated by blanks or TABs,
// keywords spelt as in the format: "HIERARCHY", "ROOT", "JOINT", "End Site",
// "OFFSET", "CHANNELS", "{", "}"), then "MOTION", "Frames: N",
// "Frame Time: T" and exactly N frame lines of one number per channel.
// Lines end with LF or CR LF. One root only. Numbers are decimal (the
// locale-independent rules of support/number_read.h), each a whole token, and
// finite; anything else is an error with the line and a description.
//
#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace pellwick {

enum class BvhChannel { kXposition, kYposition, kZposition, kXrotation, kYrotation, kZrotation };

struct BvhJoint {
  std::string name;  // "End Site" for an end site
  int parent = -1;   // index in BvhDocument::joints; -1 for the root
  bool isEndSite = false;
  int line = 0;                    // line of the ROOT, JOINT or End Site keyword
  std::array<double, 3> offset{};  // the three numbers of its OFFSET line
  std::vector<BvhChannel> channels;
  int firstValue = 0;  // index of the joint's first channel within a frame
};

struct BvhDocument {
  std::vector<BvhJoint> joints;  // in file order (a parent before its children)
  int channelCount = 0;          // values per frame
  int frameCount = 0;
  double frameTime = 0.0;
  std::vector<double> values;  // frameCount * channelCount, frame after frame

  std::span<const double> Frame(int frame) const {
    return {
        values.data() + static_cast<std::size_t>(frame) * static_cast<std::size_t>(channelCount),
        static_cast<std::size_t>(channelCount)};
  }
};

struct BvhParseResult {
  bool ok = true;
  int line = 0;             // 1-based line of the problem; 0 when not tied to a line
  std::string description;  // what is wrong; empty when ok

  explicit operator bool() const { return ok; }
};

// Parses BVH text into document (replacing its content).
BvhParseResult ParseBvh(std::string_view text, BvhDocument& document);

// Reads and parses the file at path; a file that cannot be read gives a
// result that says so.
BvhParseResult ReadBvhFile(const std::string& path, BvhDocument& document);

}  // namespace pellwick
