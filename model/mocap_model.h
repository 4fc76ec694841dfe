// MocapModel: the skeleton and motion of one conversion, as plain data with
// lookups.
//
// One model serves one file set and goes through a fixed sequence: created
// empty; ReadAsf (formats/asf_reader.h) sets the units, creates the root,
// fills `bones` and builds the tree; ReadAmc (formats/amc_reader.h) sets
// frameCount and appends frame records to the bones; WriteBvh
// (formats/bvh_writer.h) only reads. Nothing is removed before the model is
// destroyed.
//
// Ownership: the model owns the root bone, every bone of `bones` and the
// whole tree (including trees orphaned when the hierarchy names "root" a
// second time, whose nodes bones may still point to). `bones` is keyed by
// name with byte order and never holds the root.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "model/bone.h"
#include "model/hierarchy_node.h"

namespace pellwick {

class MocapModel {
 public:
  MocapModel() = default;
  ~MocapModel();
  MocapModel(const MocapModel&) = delete;
  MocapModel& operator=(const MocapModel&) = delete;

  // Releases the root, the tree and every bone.
  void Clear();

  // Takes bone into `bones`; false (and the bone discarded) when its name
  // is already taken, in which case the first bone of that name stays.
  bool AddBone(std::unique_ptr<Bone> bone);

  // Exact lookup in `bones`; never finds the root bone.
  Bone* FindBone(std::string_view name) const;

  // The deepest nesting of joints a skeleton may have.
  static constexpr int kMaxHierarchyDepth = 1000;

  bool anglesInDegrees = false;  // the units say "deg"; angles are degrees either way
  double mass = 0.0;             // read, not used by the conversion
  double lengthUnit = 0.0;       // read, not used by the conversion
  int frameCount = 0;
  std::unique_ptr<Bone> root;
  std::unique_ptr<HierarchyNode> hierarchyRoot;
  std::map<std::string, std::unique_ptr<Bone>, std::less<>> bones;
  // Trees that a later "root" line of the hierarchy replaced; bones may
  // still point to their nodes.
  std::vector<std::unique_ptr<HierarchyNode>> orphanedTrees;
  std::size_t nodeCount = 0;  // nodes the hierarchy created, orphaned ones included
};

}  // namespace pellwick
