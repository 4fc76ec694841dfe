// An output name taken by another process while the file is written (after
// the entry point found it free, before the file is put under it): every
// entry point declines the set, as it declines a name taken from the start,
// with no message, the other file untouched and no temporary left.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "convert/convert.h"
#include "convert/take.h"
#include "model/mocap_model.h"
#include "small_take.h"
#include "support/progress.h"
#include "test_support.h"

namespace pellwick {
namespace {

using test::Capture;
using test::ListDir;
using test::ReadFile;
using test::TempDir;

constexpr int kFrames = 300;

// Takes the output name at the first frame written, as another process
// might; answers that the conversion goes on.
struct Racer {
  TempDir& dir;
  std::string name;
  bool took = false;
  bool operator()(const Progress& progress) {
    if (progress.stage == ProgressStage::kWriting && !took) {
      dir.Write(name, "another process's file");
      took = true;
    }
    return true;
  }
};

TEST(taken_name, a_name_taken_while_writing_declines_every_entry_point) {
  struct Case {
    const char* what;
    std::function<ConversionResult(const std::string& asf, const std::string& amc,
                                   const std::string& bvh, Racer& racer)>
        convert;
  };
  const Case cases[] = {
      {"ConvertFiles",
       [](const std::string& asf, const std::string& amc, const std::string& bvh, Racer& racer) {
         return ConvertFiles(asf, amc, bvh, {}, std::ref(racer));
       }},
      {"ConvertFiles --tolerant",
       [](const std::string& asf, const std::string& amc, const std::string& bvh, Racer& racer) {
         ConversionOptions tolerant;
         tolerant.tolerant = true;
         return ConvertFiles(asf, amc, bvh, tolerant, std::ref(racer));
       }},
      {"WriteTake",
       [](const std::string& asf, const std::string& amc, const std::string& bvh, Racer& racer) {
         MocapModel model;
         TakeArrays take;
         EXPECT_TRUE(ReadTake(asf, amc, {}, model, take).converted());
         return WriteTake(model, bvh, {}, std::ref(racer));
       }},
      {"ConvertShowingMessages",
       [](const std::string& asf, const std::string& amc, const std::string& bvh, Racer& racer) {
         // It takes no callback: the thread's progress sink sees the writer.
         const ScopedProgressSink sink(std::ref(racer));
         Capture capture;
         ConversionResult result;
         result.outcome = ConvertShowingMessages(asf, amc, bvh);
         EXPECT_TRUE(capture.messages.empty()) << capture.messages[0];
         return result;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    const std::string asf = dir.Write("take.asf", test::kSmallAsf);
    const std::string amc = dir.Write("take.amc", test::SmallAmc(kFrames));
    Racer racer{dir, "take.bvh"};
    Capture capture;
    const ConversionResult result = c.convert(asf, amc, dir.File("take.bvh"), racer);
    EXPECT_TRUE(racer.took);
    EXPECT_EQ(result.outcome, ConversionOutcome::kDeclined);
    EXPECT_TRUE(result.diagnostics.empty()) << result.Messages();
    EXPECT_TRUE(capture.messages.empty()) << capture.messages[0];
    EXPECT_EQ(ReadFile(dir.File("take.bvh")), "another process's file");
    EXPECT_EQ(ListDir(dir.path()), (std::vector<std::string>{"take.amc", "take.asf", "take.bvh"}));
  }
}

}  // namespace
}  // namespace pellwick
