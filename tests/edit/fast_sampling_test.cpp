// The fast paths of interpolated resampling against their plain twins, bit
// for bit: the quaternions of many channel triples at once against
// QuaternionOf(RotationOfChannels(...)), SlerpLanes against Slerp,
// ChannelAnglesLanes against ChannelAngles, and SampleFrames against
// reference::SampleFrames on generated takes.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <random>
#include <vector>

#include "edit/edit_take.h"
#include "edit/editable_take.h"
#include "edit/rotations.h"
#include "formats/amc_reader.h"
#include "formats/asf_reader.h"
#include "testing/synthetic_take.h"

namespace pellwick {
namespace {

bool SameBits(const Quaternion& a, const Quaternion& b) {
  return std::memcmp(a.data(), b.data(), sizeof a) == 0;
}

// Angle triples that reach every branch: random ones over several turns,
// the gimbal angles, half turns, zeros of both signs.
std::vector<double> Angles(std::size_t triples) {
  std::mt19937_64 random(27);
  std::uniform_real_distribution<double> wide(-720.0, 720.0);
  const double special[] = {0.0, -0.0, 90.0, -90.0, 180.0, -180.0, 45.0, 1e-9, 359.99999};
  std::vector<double> angles;
  for (std::size_t i = 0; i < 3 * triples; ++i) {
    angles.push_back(i % 5 == 0 ? special[(i / 5) % std::size(special)] : wide(random));
  }
  return angles;
}

TEST(fast_sampling, quaternions_of_many_triples_are_the_one_at_a_time_bits) {
  // Four joints, and five of every order (a frame's joints then straddle
  // the lane chunks); small angles (trace near 3) and the random ones,
  // whose traces reach both signs (the positive-trace lanes and the lanes
  // done again one at a time).
  const std::vector<std::vector<std::array<int, 3>>> joint_sets = {
      {{2, 1, 0}, {0, 1, 2}, {1, 2, 0}, {2, 0, 1}},
      {{2, 1, 0}, {0, 2, 1}, {1, 0, 2}, {2, 0, 1}, {0, 1, 2}}};
  for (const auto& axes : joint_sets) {
    for (const int frames : {1, 3, 13, 17, 50}) {  // across the lane chunks
      std::vector<double> angles = Angles(axes.size() * static_cast<std::size_t>(frames));
      for (std::size_t k = 0; k < angles.size(); k += 7) angles[k] *= 1e-3;
      std::vector<Quaternion> fast(angles.size() / 3);
      QuaternionsOfChannels(axes, angles.data(), frames, fast.data());
      for (std::size_t k = 0; k < fast.size(); ++k) {
        const double* triple = angles.data() + 3 * k;
        const Quaternion plain = QuaternionOf(
            RotationOfChannels(axes[k % axes.size()], {triple[0], triple[1], triple[2]}));
        ASSERT_TRUE(SameBits(fast[k], plain))
            << axes.size() << " joints, frames " << frames << ", triple " << k;
      }
    }
  }
}

TEST(fast_sampling, slerp_lanes_are_slerps_bits) {
  const std::vector<std::array<int, 3>> axes = {{2, 1, 0}};
  const std::vector<double> angles = Angles(300);
  std::vector<Quaternion> q(300);
  QuaternionsOfChannels(axes, angles.data(), 300, q.data());
  // Pairs far apart, on opposite hemispheres, equal, and nearly equal (the
  // linear weights), and the two signs of one rotation.
  std::vector<Quaternion> a(q.begin(), q.begin() + 150);
  std::vector<Quaternion> b(q.begin() + 150, q.end());
  for (std::size_t k = 0; k < 150; k += 7) b[k] = a[k];
  for (std::size_t k = 3; k < 150; k += 11) {
    b[k] = a[k];
    b[k][1] += 1e-9;
  }
  for (std::size_t k = 5; k < 150; k += 13) {
    for (std::size_t i = 0; i < 4; ++i) b[k][i] = -a[k][i];
  }
  // One t for every lane, and the ts mixed lane by lane (t = 0 among them).
  const std::vector<double> ts = {0.0, 0.25, 0.5, 0.4166666666666667, 0.999, 1.0};
  std::vector<std::vector<double>> weights;
  for (const double t : ts) weights.emplace_back(a.size(), t);
  std::vector<double> mixed;
  for (std::size_t k = 0; k < a.size(); ++k) mixed.push_back(ts[(k * 5 + k / 7) % ts.size()]);
  weights.push_back(mixed);
  for (const std::vector<double>& t : weights) {
    std::vector<Quaternion> fast(a.size());
    SlerpLanes(a.data(), b.data(), t.data(), fast.data(), static_cast<int>(a.size()));
    for (std::size_t k = 0; k < a.size(); ++k) {
      ASSERT_TRUE(SameBits(fast[k], Slerp(a[k], b[k], t[k]))) << "t " << t[k] << ", pair " << k;
    }
  }
}

TEST(fast_sampling, channel_angles_of_many_are_the_one_at_a_time_bits) {
  // Every order of three axes, lane by lane and one order for all lanes
  // (the lanes' relabelling shared); random rotations and the gimbal poses
  // of both signs.
  const std::vector<std::array<int, 3>> orders = {{2, 1, 0}, {0, 1, 2}, {1, 2, 0},
                                                  {2, 0, 1}, {0, 2, 1}, {1, 0, 2}};
  const std::vector<double> angles = Angles(390);
  for (int uniform = -1; uniform < static_cast<int>(orders.size()); ++uniform) {
    std::vector<std::array<int, 3>> axes;
    for (std::size_t k = 0; k < 390; ++k) {
      axes.push_back(orders[uniform < 0 ? k % orders.size() : static_cast<std::size_t>(uniform)]);
    }
    std::vector<Quaternion> q(390);
    for (std::size_t k = 0; k < q.size(); ++k) {
      const double* triple = angles.data() + 3 * k;
      const double middle = k % 4 == 0 ? 90.0 : k % 4 == 1 ? -90.0 : triple[1];
      q[k] = QuaternionOf(RotationOfChannels(axes[k], {triple[0], middle, triple[2]}));
    }
    std::vector<std::array<double, 3>> fast(q.size());
    ChannelAnglesLanes(axes.data(), q.data(), fast.data(), static_cast<int>(q.size()));
    for (std::size_t k = 0; k < q.size(); ++k) {
      const std::array<double, 3> plain = ChannelAngles(axes[k], RotationOf(q[k]));
      ASSERT_EQ(std::memcmp(fast[k].data(), plain.data(), sizeof plain), 0)
          << "order " << uniform << ", rotation " << k;
    }
  }
}

TEST(fast_sampling, sampled_frames_are_the_reference_bits) {
  MocapModel model;
  ASSERT_TRUE(ReadAsfText(synthetic::SkeletonText(), "take.asf", model));
  ASSERT_TRUE(ReadAmcText(synthetic::MotionText(400, 5), "take.amc", model));
  EditableTake take;
  ASSERT_TRUE(MakeEditableTake(model, {}, take));
  struct Case {
    int first;  // the source frame the take's first frame is
    std::vector<FrameSample> plan;
  };
  std::vector<Case> cases;
  // 120 to 50, 30 to 60, 120 to 44.1: every step of the chunks, a
  // repeated source frame, frames kept as they are.
  for (const double ratio : {2.4, 0.5, 120.0 / 44.1}) {
    Case c{0, {}};
    for (double at = 0.0; at < 399.0; at += ratio) {
      const int i = static_cast<int>(at);
      c.plan.push_back({i, at - i});
    }
    cases.push_back(c);
  }
  cases.push_back({100, {{100, 0.0}, {100, 0.5}, {101, 0.75}, {150, 0.0}, {150, 0.1}}});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.plan.size());
    EditableTake source = take;
    source.values.erase(source.values.begin(),
                        source.values.begin() + c.first * source.channelCount);
    source.frameCount -= c.first;
    const EditableTake fast = SampleFrames(source, c.first, c.plan);
    const EditableTake plain = reference::SampleFrames(source, c.first, c.plan);
    ASSERT_EQ(fast.values.size(), plain.values.size());
    EXPECT_EQ(
        std::memcmp(fast.values.data(), plain.values.data(), fast.values.size() * sizeof(double)),
        0);
  }
}

}  // namespace
}  // namespace pellwick
