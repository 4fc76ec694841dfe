// MocapModel: the skeleton and motion of one conversion.
//
// One model serves one file set and goes through a fixed sequence: created
// empty; ReadAsf sets the units, creates the root, fills `bones` and builds
// the tree; ReadAmc sets frameCount and appends frame records to the bones;
// WriteBvh only reads. Nothing is removed before the model is destroyed.
//
// Ownership: the model owns the root bone, every bone of `bones` and the
// whole tree (including trees orphaned when the hierarchy names "root" a
// second time, whose nodes bones may still point to). `bones` is keyed by
// name with byte order and never holds the root.
//
// Every operation returns true, or false after its failure has been
// reported (or silently where the format rules say so); callers pass false
// on without a message of their own.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "model/bone.h"
#include "formats/conversion_options.h"
#include "model/hierarchy_node.h"
#include "model/line_list.h"

namespace pellwick {

class MocapModel {
 public:
  MocapModel() = default;
  virtual ~MocapModel();
  MocapModel(const MocapModel&) = delete;
  MocapModel& operator=(const MocapModel&) = delete;

  // Releases the root, the tree and every bone.
  void Clear();

  // Takes bone into `bones`; false (and the bone discarded) when its name
  // is already taken, in which case the first bone of that name stays.
  bool AddBone(std::unique_ptr<Bone> bone);

  // Exact lookup in `bones`; never finds the root bone.
  Bone* FindBone(std::string_view name) const;

  // Skeleton file (asf_reader.cpp, bone_block.cpp).
  bool ReadAsf(const std::string& path);
  bool ReadUnits(const LineList& lines);
  bool ReadRoot(const LineList& lines);
  bool ReadBoneData(const LineList& lines);
  bool ReadHierarchy(const LineList& lines);

  // The deepest nesting of joints a skeleton may have.
  static constexpr int kMaxHierarchyDepth = 1000;

  // Motion file (amc_reader.cpp). The file is read in chunks of about
  // chunkBytes, and plain lines are read directly unless plainLines is
  // false; the result depends on neither (tests compare them).
  bool ReadAmc(const std::string& path);
  bool ReadAmc(const std::string& path, std::size_t chunkBytes, bool plainLines = true);
  // Parses the lines of one frame block, then counts the frame.
  bool ParseFrameBlock(const LineList& lines);

  // BVH file (bvh_writer.cpp): the standard text, or the one the options
  // choose (a default ConversionOptions writes the standard text).
  bool WriteBvh(const std::string& path) const;
  bool WriteBvh(const std::string& path, const ConversionOptions& options) const;

  int anglesInDegrees = 0;
  double mass = 0.0;
  double lengthUnit = 0.0;
  int frameCount = 0;
  std::unique_ptr<Bone> root;
  std::unique_ptr<HierarchyNode> hierarchyRoot;
  std::map<std::string, std::unique_ptr<Bone>, std::less<>> bones;

 private:
  // Checks the bones the BVH file will hold: finite numbers, a bounded
  // depth, and no bone reached more often than the hierarchy lists it.
  bool CheckSkeleton(const std::string& path) const;

  // Checks that the root and every reached bone with degrees of freedom
  // hold one record per frame.
  bool CheckFrameCounts() const;
  // Reports a motion value beyond the double range.
  bool OutOfRange(const Bone& bone) const;
  // Reserves the frame tables for the frames a motion text of motionBytes
  // holds when its first block takes firstBlockBytes.
  void ReserveFrames(std::size_t firstBlockBytes, std::size_t motionBytes);
  // The bone that line `line` (from 0) of a frame block names; null when
  // there is none.
  Bone* BlockBone(std::size_t line, std::string_view name);
  // Appends the values of one normalised block line to its bone's table;
  // false after reporting what is wrong with it.
  bool ParseBlockLine(std::size_t line, std::string_view text);
  // Reads a plain block line (see amc_reader.cpp) straight from the file
  // text at text, which LineReader::Ahead gave (a NUL follows it, and its
  // padding may be read); returns the characters its piece takes, or 0 (and
  // changes no table) when the line is not plain or not right.
  std::size_t ReadPlainBoneLine(const char* text, std::size_t line);

  std::vector<std::unique_ptr<HierarchyNode>> orphanedTrees_;
  std::size_t nodeCount_ = 0;  // nodes the hierarchy created, orphaned ones included
  std::string amcPath_;        // the motion file read last
  // The entry of `bones` (key and bone) that a line of the last frame block
  // named: the first guess for the same line of the next block.
  struct BlockBoneGuess {
    const std::string* key = nullptr;
    Bone* bone = nullptr;
    // For a key of 1 to 16 plain name characters (see amc_reader.cpp), its
    // length and its characters as two zero-padded words with their masks,
    // so that a plain line is matched with a few word compares; 0 otherwise.
    std::size_t plainLength = 0;
    std::uint64_t words[2] = {0, 0};
    std::uint64_t masks[2] = {0, 0};
  };
  std::vector<BlockBoneGuess> blockBones_;
  std::vector<double> lineValues_;  // the numbers of one general motion line
};

}  // namespace pellwick
