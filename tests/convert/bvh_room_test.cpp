// The room asked for a BVH file once its first frames are written: it
// follows the frames the motion text holds, not the number on its last
// frame-number line, which a take clipped from a longer one keeps.
#include <gtest/gtest.h>

#include <string>

#include "formats/amc_reader.h"
#include "formats/asf_reader.h"
#include "formats/bvh_writer.h"
#include "model/mocap_model.h"
#include "small_take.h"
#include "test_support.h"

namespace pellwick {
namespace {

using test::TempDir;

// 1000 bytes of head, then 64 frames written of 100 bytes each.
BvhRoomFacts FirstBatch() {
  BvhRoomFacts facts;
  facts.bytes = 1000 + 64 * 100;
  facts.motionBytes = 64 * 100;
  facts.framesWritten = 64;
  return facts;
}

TEST(bvh_room, the_frames_to_come_are_the_fewest_the_count_and_the_text_allow) {
  constexpr std::uint64_t kHead = 1000;
  constexpr std::uint64_t kLine = 100 + 100 / 16;  // a line and its sixteenth
  struct Case {
    const char* what;
    int frameCount;
    int framesRead;       // 0: the text is not known
    MotionTextRead text;  // of the frames read
    std::uint64_t expected;
  };
  const Case cases[] = {
      {"the count alone (a whole motion in memory)", 10000, 0, {}, kHead + 6400 + 9936 * kLine},
      {"the count, the text agreeing",
       10000,
       64,
       {64 * 50, 9936 * 50},
       kHead + 6400 + 9936 * kLine},
      {"numbered from 2000000000: 10000 frames in the text",
       2000009999,
       64,
       {64 * 50, 9936 * 50},
       kHead + 6400 + 9936 * kLine},
      {"numbered from 6813", 16812, 64, {64 * 50, 9936 * 50}, kHead + 6400 + 9936 * kLine},
      {"more text than the count: the count bounds it",
       1000,
       64,
       {64 * 50, 9936 * 50},
       kHead + 6400 + 936 * kLine},
      {"the text read further than the frames written",
       2000009999,
       128,
       {128 * 50, 9872 * 50},
       kHead + 6400 + 9936 * kLine},
      {"nothing left of the text", 2000000063, 64, {64 * 50, 0}, kHead + 6400},
      {"a text of no bytes is not known", 500, 64, {0, 100}, kHead + 6400 + 436 * kLine},
      {"a count below the frames written", 10, 0, {}, kHead + 6400},
  };
  for (const Case& c : cases) {
    BvhRoomFacts facts = FirstBatch();
    facts.frameCount = c.frameCount;
    facts.framesRead = c.framesRead;
    facts.text = c.text;
    EXPECT_EQ(ExpectedBvhBytes(facts), c.expected) << c.what;
  }
  // The largest numbers neither overflow nor ask for more than the count.
  BvhRoomFacts huge = FirstBatch();
  huge.frameCount = 2147483647;
  huge.framesRead = 64;
  huge.text = {64, std::uint64_t{1} << 62};
  EXPECT_EQ(ExpectedBvhBytes(huge), kHead + 6400 + std::uint64_t{2147483647 - 64} * kLine);
}

// The writer fed as the one-pass conversion feeds it, with what the reader
// tells of the text: for a motion numbered from 1 the room is the frame
// count's, and for one numbered from far on, whose last number says
// billions of frames, about the size of its file all the same.
TEST(bvh_room, a_motion_numbered_from_far_on_asks_for_about_its_size) {
  constexpr int kFrames = 3000;
  for (const int first : {1, 6813, 4000001, 2000000000}) {
    SCOPED_TRACE(first);
    TempDir dir;
    std::string text = "#!OML:ASF small.asf\n:FULLY-SPECIFIED\n:DEGREES\n";
    for (int n = 0; n < kFrames; ++n) {
      std::vector<std::string> lines = test::SmallFrameLines();
      lines[1] = "lfemur -10 " + std::to_string(n % 90) + ".25 3";
      text += fixture::FrameText(first + n, lines);
    }
    const std::string amc = dir.Write("take.amc", text);
    MocapModel model;
    ASSERT_TRUE(ReadAsf(dir.Write("small.asf", test::kSmallAsf), model));
    const std::optional<int> last = LastFrameNumber(amc);
    ASSERT_EQ(last, first + kFrames - 1);
    std::string bvh;
    BvhStreamWriter writer(model, "take.bvh", {}, &bvh);
    ASSERT_TRUE(writer.Start(*last));
    int written = 0;
    AmcReadOptions read;
    read.framesPerCall = 64;
    read.framesRead = [&](int frames, const MotionTextRead& motion) {
      if (written == 0) writer.SetMotionText(frames, motion);
      const bool wrote = writer.WriteFrames(written, frames - written);
      written = frames;
      model.root->frames.DropRecords();
      for (auto& [name, bone] : model.bones) bone->frames.DropRecords();
      return wrote;
    };
    ASSERT_TRUE(ReadAmc(amc, model, read));
    ASSERT_TRUE(writer.WriteFrames(written, model.frameCount - written));
    ASSERT_TRUE(writer.Finish());
    // The head states the last number; the room is that of the frames there.
    const std::string frames = "Frames: " + std::to_string(*last);
    const std::size_t framesAt = bvh.find(frames);
    ASSERT_NE(framesAt, std::string::npos);
    EXPECT_GE(writer.RoomAsked(), bvh.size());
    EXPECT_LE(writer.RoomAsked(), bvh.size() + bvh.size() / 10);
  }
}

}  // namespace
}  // namespace pellwick
