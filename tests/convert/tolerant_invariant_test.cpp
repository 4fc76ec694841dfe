// The tolerant reading changes nothing for files that the fixed rules
// accept: the same bytes for the generated takes, the test fixtures and the
// seed corpus of the fuzz targets.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "branching_take.h"
#include "convert/convert.h"
#include "fuzz/fuzz_skeleton.h"
#include "small_take.h"
#include "test_support.h"
#include "testing/synthetic_take.h"

namespace pellwick {
namespace {

std::vector<std::string> FilesIn(const std::string& folder) {
  std::vector<std::string> names = test::ListDir(folder);
  for (std::string& name : names) name = folder + "/" + name;
  return names;
}

// A skeleton and a motion, and where they come from.
struct Pair {
  std::string what;
  std::string asf;
  std::string amc;
};

std::vector<Pair> Pairs() {
  std::vector<Pair> pairs = {
      {"generated humanoid take", synthetic::SkeletonText(), synthetic::MotionText(300, 3)},
      {"generated varied take", synthetic::VariedSkeletonText(),
       synthetic::VariedMotionText(300, 5)},
      {"small fixture", test::kSmallAsf, test::SmallAmc(4)},
      {"branching fixture", test::kBranchingAsf, test::kBranchingAmc},
  };
  const std::string corpus = PELLWICK_FUZZ_CORPUS;
  constexpr std::string_view kSeparator = "\n@@AMC@@\n";
  std::vector<std::string> skeletons = {fuzz::kSkeleton};
  for (const std::string& path : FilesIn(corpus + "/convert")) {
    const std::string text = test::ReadFile(path);
    const std::size_t at = text.find(kSeparator);
    if (at == std::string::npos) continue;
    pairs.push_back({path, text.substr(0, at), text.substr(at + kSeparator.size())});
    skeletons.push_back(text.substr(0, at));
  }
  // Each skeleton seed with each motion so far, and each motion seed with
  // the fixtures' skeletons, the one the motion seeds were made for and the
  // whole-conversion seeds' ones; the pairs that the fixed rules convert
  // are compared.
  std::vector<std::string> motions;
  for (const Pair& pair : pairs) motions.push_back(pair.amc);
  for (const std::string& path : FilesIn(corpus + "/asf")) {
    for (const std::string& motion : motions) {
      pairs.push_back({path, test::ReadFile(path), motion});
    }
  }
  for (const std::string& path : FilesIn(corpus + "/amc")) {
    for (const Pair& pair : std::vector<Pair>(pairs.begin(), pairs.begin() + 4)) {
      pairs.push_back({path, pair.asf, test::ReadFile(path)});
    }
    for (const std::string& skeleton : skeletons) {
      pairs.push_back({path, skeleton, test::ReadFile(path)});
    }
  }
  return pairs;
}

TEST(tolerant_invariant, files_the_fixed_rules_accept_give_the_same_bytes) {
  ConversionOptions tolerant;
  tolerant.tolerant = true;
  int compared = 0;
  for (const Pair& pair : Pairs()) {
    std::string fixed;
    if (!ConvertText(pair.asf, pair.amc, fixed).converted()) continue;
    std::string lenient;
    const ConversionResult result = ConvertText(pair.asf, pair.amc, lenient, tolerant);
    EXPECT_TRUE(result.converted()) << pair.what << "\n" << result.Messages();
    EXPECT_TRUE(lenient == fixed) << pair.what;
    ++compared;
  }
  // The generated takes and fixtures at least, and some corpus pairs.
  EXPECT_GE(compared, 8);
}

}  // namespace
}  // namespace pellwick
