// Messages of an edited conversion name the frame of the written file,
// however the take is cut into blocks on the way: from files and from
// memory, with and without a rest frame before the first.
#include <gtest/gtest.h>

#include <string>

#include "convert/convert.h"
#include "convert/option_values.h"
#include "test_support.h"
#include "testing/synthetic_take.h"

namespace pellwick {
namespace {

ConversionOptions Edited(bool restFrame) {
  OptionSettings settings;
  EXPECT_EQ(SetOption(Option(OptionId::kScale), "1e6", "--scale", settings), "");
  EXPECT_EQ(SetOption(Option(OptionId::kPortableRoot), "true", "--portable-root", settings), "");
  if (restFrame) {
    EXPECT_EQ(SetOption(Option(OptionId::kRestFrame), "true", "--rest-frame", settings), "");
  }
  return settings.conversion;
}

TEST(edited_messages, a_root_value_beyond_the_range_names_the_files_frame) {
  // Frame 300 lies in the second block of 256 frames.
  std::string amc = synthetic::MotionText(400);
  const std::size_t frame = amc.find("\n300\n");
  ASSERT_NE(frame, std::string::npos);
  const std::size_t root = frame + 5;
  amc.replace(root, amc.find('\n', root) - root, "root 1e303 0 0 0 0 0");
  const std::string asf = synthetic::SkeletonText();
  for (const bool restFrame : {false, true}) {
    SCOPED_TRACE(restFrame ? "with a rest frame" : "without");
    std::string bvh;
    const ConversionResult text = ConvertText(asf, amc, bvh, Edited(restFrame));
    ASSERT_EQ(text.outcome, ConversionOutcome::kFailed);
    ASSERT_FALSE(text.diagnostics.empty());
    EXPECT_EQ(text.diagnostics.back().frame, restFrame ? 301 : 300) << text.Messages();
    EXPECT_EQ(bvh, "");
    test::TempDir dir;
    const ConversionResult files = ConvertFiles(dir.Write("t.asf", asf), dir.Write("t.amc", amc),
                                                dir.File("t.bvh"), Edited(restFrame));
    ASSERT_EQ(files.outcome, ConversionOutcome::kFailed);
    EXPECT_EQ(files.diagnostics.back().frame, restFrame ? 301 : 300) << files.Messages();
  }
}

}  // namespace
}  // namespace pellwick
