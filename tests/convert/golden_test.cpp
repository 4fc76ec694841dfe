// Golden checksums: the BVH files made from generated takes must keep their
// exact bytes. Each entry was recorded from the plain implementation of the
// conversion rules; any change to reading, rotation math or number output
// that alters a single character shows here.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "convert/convert.h"
#include "test_support.h"
#include "testing/convert_file_set.h"
#include "testing/synthetic_take.h"

namespace pellwick {
namespace {

using test::Capture;
using test::ReadFile;
using test::TempDir;

// 64-bit FNV-1a over the bytes of text.
std::uint64_t Fnv1a(std::string_view text) {
  std::uint64_t hash = 0xcbf29ce484222325ull;
  for (const char c : text) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 0x100000001b3ull;
  }
  return hash;
}

enum class Take { kHumanoid, kVaried };

struct GoldenCase {
  Take take;
  int frames;
  unsigned seed;
  std::size_t bvhSize;
  std::uint64_t bvhHash;
};

const std::vector<GoldenCase> kGoldenCases = {
    {Take::kHumanoid, 1, 1, 4971, 0xa4a2ed319bea6766ull},
    {Take::kHumanoid, 2000, 1, 1548993, 0xd920aa85fd230b81ull},
    {Take::kHumanoid, 2000, 4, 1550217, 0xc30cb082d8542529ull},
    {Take::kHumanoid, 5003, 9, 3873591, 0xffae3f1cc07efa96ull},
    {Take::kVaried, 1, 1, 2698, 0xced7352b94730864ull},
    {Take::kVaried, 2000, 1, 885739, 0x149ceafaec6abe18ull},
    {Take::kVaried, 3001, 7, 1327854, 0xee1c9de0905c3c90ull},
};

TEST(golden_checksums, generated_takes_convert_to_the_recorded_bytes) {
  for (const GoldenCase& c : kGoldenCases) {
    const bool humanoid = c.take == Take::kHumanoid;
    SCOPED_TRACE(std::string(humanoid ? "humanoid" : "varied") + " take, " +
                 std::to_string(c.frames) + " frames, seed " + std::to_string(c.seed));
    TempDir dir;
    const std::string asf = dir.Write(
        "take.asf", humanoid ? synthetic::SkeletonText() : synthetic::VariedSkeletonText());
    const std::string amc =
        dir.Write("take.amc", humanoid ? synthetic::MotionText(c.frames, c.seed)
                                       : synthetic::VariedMotionText(c.frames, c.seed));
    const std::string bvh = dir.File("take.bvh");
    Capture capture;
    ASSERT_TRUE(ConvertFileSet(asf, amc, bvh));
    EXPECT_TRUE(capture.messages.empty());
    const std::string text = ReadFile(bvh);
    char hash[32];
    std::snprintf(hash, sizeof hash, "0x%016llx", static_cast<unsigned long long>(Fnv1a(text)));
    EXPECT_EQ(text.size(), c.bvhSize);
    EXPECT_EQ(Fnv1a(text), c.bvhHash) << "hash " << hash;
  }
}

// The checksum itself: the published FNV-1a test values.
TEST(golden_checksums, fnv1a_matches_its_reference_values) {
  EXPECT_EQ(Fnv1a(""), 0xcbf29ce484222325ull);
  EXPECT_EQ(Fnv1a("a"), 0xaf63dc4c8601ec8cull);
  EXPECT_EQ(Fnv1a("foobar"), 0x85944171f73967e8ull);
}

}  // namespace
}  // namespace pellwick
