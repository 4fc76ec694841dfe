// Pruning keeps the world position and rotation of every kept joint, frame
// by frame, by the check's own forward kinematics: whole subtrees dropped
// by name or group, and bones without rotation folded into their children.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "check/bvh_poses.h"
#include "edit/edit_take.h"
#include "edit/editable_take.h"
#include "formats/amc_reader.h"
#include "formats/asf_reader.h"
#include "support/diagnostics.h"
#include "testing/synthetic_take.h"

namespace pellwick {
namespace {

// Joint name -> pose, end sites left out.
std::map<std::string, JointPose> NamedPoses(const EditableTake& take, int frame) {
  // poses[j] is taken as the pose of take.joints[j], so this relies on the document and the
  // computed poses keeping the order of take.joints, end sites included. Names serve as keys
  // because pruning shifts the indices, so the same joint can stand at different places in the two
  // takes.
  std::vector<JointPose> poses;
  ComputeBvhPoses(ToBvhDocument(take), frame, poses);
  std::map<std::string, JointPose> named;
  for (std::size_t j = 0; j < take.joints.size(); ++j) {
    if (!take.joints[j].isEndSite) named[take.joints[j].name] = poses[j];
  }
  return named;
}

// The sum of the lengths of all offsets, end sites included. It bounds how far the offsets can
// carry a joint from the root, which makes it a fitting scale for rounding errors in positions.
double Size(const EditableTake& take) {
  double size = 0.0;
  for (const TakeJoint& joint : take.joints) {
    size += Vec3{joint.offset[0], joint.offset[1], joint.offset[2]}.Length();
  }
  return size;
}

// Each case prunes a copy of a take and compares it with the whole one, joint by joint and frame
// by frame. The last case lists no names in gone, so there the falling joint count alone shows
// that something was removed.
TEST(prune_joints, kept_joints_stay_where_they_were) {
  const struct {
    const char* what;
    std::string asf;
    std::string amc;
    std::vector<std::string> bones;
    bool fingers, toes, fixed;
    std::vector<std::string> gone;  // joints that must not be there any more
  } cases[] = {
      {"a subtree",
       synthetic::SkeletonText(),
       synthetic::MotionText(12, 3),
       {"lhumerus"},
       false,
       false,
       false,
       {"lhumerus", "lradius", "lwrist", "lhand", "lfingers", "lthumb"}},
      {"fingers and toes",
       synthetic::SkeletonText(),
       synthetic::MotionText(12, 4),
       {},
       true,
       true,
       false,
       {"lfingers", "rfingers", "lthumb", "rthumb", "ltoes", "rtoes"}},
      {"fixed bones folded",
       synthetic::SkeletonText(),
       synthetic::MotionText(12, 5),
       {},
       false,
       false,
       true,
       {"lhipjoint", "rhipjoint"}},
      {"all at once",
       synthetic::SkeletonText(),
       synthetic::MotionText(12, 6),
       {"head"},
       true,
       true,
       true,
       {"head", "lhipjoint", "ltoes", "lthumb"}},
      {"varied skeleton, fixed bones",
       synthetic::VariedSkeletonText(),
       synthetic::VariedMotionText(8, 3),
       {},
       false,
       false,
       true,
       {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    MocapModel model;
    ASSERT_TRUE(ReadAsfText(c.asf, "take.asf", model));
    ASSERT_TRUE(ReadAmcText(c.amc, "take.amc", model));
    EditableTake whole;
    ASSERT_TRUE(MakeEditableTake(model, {}, whole));
    // PruneJoints changes the take in place; the copy leaves whole untouched as the reference for
    // positions, rotations and tolerance.
    EditableTake pruned = whole;
    EditOptions edit;
    edit.dropBones = c.bones;
    edit.dropFingers = c.fingers;
    edit.dropToes = c.toes;
    edit.dropFixed = c.fixed;
    ASSERT_TRUE(PruneJoints(pruned, edit, model));
    // Without this, a PruneJoints that did nothing would pass the pose comparison below.
    EXPECT_LT(pruned.joints.size(), whole.joints.size());
    // Every joint has children or exactly one End Site.
    std::vector<int> children(pruned.joints.size(), 0);
    // Both counters are indexed by the parent's place in pruned.joints. The root has a negative
    // parent and must be skipped before the cast to an unsigned index.
    std::vector<int> ends(pruned.joints.size(), 0);
    for (const TakeJoint& joint : pruned.joints) {
      if (joint.parent < 0) continue;
      ++(joint.isEndSite ? ends : children)[static_cast<std::size_t>(joint.parent)];
    }
    for (std::size_t j = 0; j < pruned.joints.size(); ++j) {
      if (pruned.joints[j].isEndSite) continue;
      // A joint left without children by the pruning needs one new End Site, while a joint with,
      // say, two children must have none.
      EXPECT_EQ(ends[j], children[j] == 0 ? 1 : 0) << pruned.joints[j].name;
    }
    // The tolerance grows with the skeleton, so the test does not depend on its unit of length:
    // offsets adding up to 200 allow a distance of 2e-7. The angle below needs no such scaling.
    const double allowed = 1e-9 * Size(whole);
    for (int frame = 0; frame < whole.frameCount; ++frame) {
      const std::map<std::string, JointPose> before = NamedPoses(whole, frame);
      const std::map<std::string, JointPose> after = NamedPoses(pruned, frame);
      for (const std::string& gone : c.gone) EXPECT_EQ(after.count(gone), 0u) << gone;
      for (const auto& [name, pose] : after) {
        // The loop runs over the kept joints, as dropped ones have nothing to be compared with.
        // The assertion comes before at(), which would throw for a name the whole take does not
        // have.
        ASSERT_EQ(before.count(name), 1u) << name;
        const JointPose& was = before.at(name);
        EXPECT_LT((pose.position - was.position).Length(), allowed) << name << " " << frame;
        EXPECT_LT(AngleBetween(pose.rotation, was.rotation), 1e-9) << name << " " << frame;
      }
    }
  }
}

// The second name is misspelled on purpose: the skeleton has lhumerus, not lhumerous.
TEST(prune_joints, refuses_the_root_and_bones_that_are_not_there) {
  MocapModel model;
  ASSERT_TRUE(ReadAsfText(synthetic::SkeletonText(), "take.asf", model));
  ASSERT_TRUE(ReadAmcText(synthetic::MotionText(2, 1), "take.amc", model));
  // std::pair deduces const char* for both literals, so the two elements have one type although
  // their texts differ in length, as the braced list requires.
  for (const auto& [bone, message] :
       {std::pair{"root", "The root cannot be dropped"},
        std::pair{"lhumerous", "The skeleton has no bone lhumerous"}}) {
    EditableTake take;
    ASSERT_TRUE(MakeEditableTake(model, {}, take));
    EditOptions edit;
    edit.dropBones = {bone};
    std::vector<Diagnostic> found;
    {
      // Messages go to found while this object lives; the inner block ends its life before found
      // is examined.
      const ScopedDiagnostics collect(found);
      EXPECT_FALSE(PruneJoints(take, edit, model));
    }
    ASSERT_EQ(found.size(), 1u);
    EXPECT_NE(found[0].text.find(message), std::string::npos) << found[0].text;
  }
}

}  // namespace
}  // namespace pellwick
