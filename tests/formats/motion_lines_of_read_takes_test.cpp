// MotionLines and JointAngles on generated takes read by the ASF and AMC
// readers, against the reference motion line and the plain joint rule.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "formats/amc_reader.h"
#include "formats/asf_reader.h"
#include "model/mocap_model.h"
#include "motion/joint_batch.h"
#include "motion/motion_line.h"
#include "motion/reference_motion_line.h"
#include "test_support.h"
#include "testing/fill_frame.h"
#include "testing/plain_joint_angles.h"
#include "testing/synthetic_take.h"

namespace pellwick {
namespace {

using test::Capture;
using test::PlainJointAngles;
using test::TempDir;

bool SameBits(const std::vector<double>& a, const std::vector<double>& b) {
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0;
}

struct LoadedTake {
  TempDir dir;
  MocapModel model;
  LoadedTake(const std::string& asf, const std::string& amc) {
    Capture capture;
    EXPECT_TRUE(ReadAsf(dir.Write("take.asf", asf), model));
    EXPECT_TRUE(ReadAmc(dir.Write("take.amc", amc), model));
  }
};

TEST(motion_lines, gives_the_bits_of_append_motion_line_on_generated_takes) {
  const std::vector<std::pair<std::string, std::string>> takes = {
      {synthetic::SkeletonText(), synthetic::MotionText(300, 2)},
      {synthetic::VariedSkeletonText(), synthetic::VariedMotionText(1500, 3)},
  };
  for (const auto& [asf, amc] : takes) {
    LoadedTake take(asf, amc);
    const MotionLines converter(*take.model.root);
    ASSERT_EQ(converter.FrameLimit(), take.model.frameCount);
    std::vector<double> fast(converter.ValueCount());
    std::vector<double> values;
    for (int frame = 0; frame < take.model.frameCount; ++frame) {
      values.clear();
      ASSERT_TRUE(reference::AppendMotionLine(*take.model.root, frame, values));
      FillFrame(converter, frame, fast.data());
      ASSERT_TRUE(SameBits(values, fast)) << "frame " << frame;
    }
  }
}

// Batches of every length up to past two lane groups, starting anywhere,
// against the frame-by-frame conversion.
TEST(motion_lines, fill_frames_gives_the_bits_of_single_frames) {
  const std::vector<std::pair<std::string, std::string>> takes = {
      {synthetic::SkeletonText(), synthetic::MotionText(300, 5)},
      {synthetic::VariedSkeletonText(), synthetic::VariedMotionText(400, 6)},
  };
  for (const auto& [asf, amc] : takes) {
    LoadedTake take(asf, amc);
    const MotionLines converter(*take.model.root);
    const std::size_t width = converter.ValueCount();
    std::vector<double> single(width * take.model.frameCount);
    for (int frame = 0; frame < take.model.frameCount; ++frame) {
      FillFrame(converter, frame, single.data() + frame * width);
    }
    const int kLanes = JointBatch::kLaneCount;
    for (const int count : {1, 2, 3, kLanes - 1, kLanes, kLanes + 1, 2 * kLanes + 5}) {
      for (const int first : {0, 1, 7, take.model.frameCount - count}) {
        std::vector<double> batch(width * count);
        converter.FillFrames(first, count, batch.data());
        ASSERT_EQ(
            std::memcmp(batch.data(), single.data() + first * width, batch.size() * sizeof(double)),
            0)
            << "frames " << first << " + " << count;
      }
    }
  }
}

TEST(joint_angles, matches_the_plain_general_product_on_every_bone) {
  LoadedTake take(synthetic::VariedSkeletonText(), synthetic::VariedMotionText(1500, 4));
  for (const auto& [name, bone] : take.model.bones) {
    for (int frame = 0; frame < bone->frames.Count(); ++frame) {
      double fast[3], reference[3];
      JointAngles(*bone, bone->frames.Record(frame), fast);
      PlainJointAngles(*bone, bone->frames.Record(frame), reference);
      ASSERT_EQ(std::memcmp(fast, reference, sizeof fast), 0) << name << ", frame " << frame;
    }
  }
}

}  // namespace
}  // namespace pellwick
