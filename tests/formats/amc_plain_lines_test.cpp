// The motion reader takes plain lines straight from the file window and all
// others the general way; reading every line the general way, and reading
// with any chunk size, must give the same model, messages and status texts.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "formats/amc_reader.h"
#include "formats/asf_reader.h"
#include "model/mocap_model.h"
#include "small_take.h"
#include "support/line_reader.h"
#include "support/number_read.h"
#include "test_support.h"

namespace pellwick {
namespace {

using test::Capture;
using test::TempDir;

struct Outcome {
  bool ok = false;
  int frames = 0;
  std::vector<std::string> messages;
  std::vector<std::string> statuses;
  // Per bone: its record count and the bits of every value.
  std::map<std::string, std::pair<int, std::vector<std::uint64_t>>> tables;
  bool operator==(const Outcome&) const = default;
};

void PrintTo(const Outcome& o, std::ostream* out) {
  *out << (o.ok ? "ok" : "failed") << ", " << o.frames << " frames, " << o.messages.size()
       << " messages" << (o.messages.empty() ? "" : ": " + o.messages[0]) << ", "
       << o.statuses.size() << " statuses";
}

// The outcome of reading amc after asf, chunkBytes at a time, with plain
// lines read directly or (plainLines false) every line the general way.
Outcome Read(const std::string& asf, const std::string& amc, std::size_t chunkBytes,
             bool plainLines = true, bool tolerant = false) {
  MocapModel model;
  {
    Capture quiet;
    EXPECT_TRUE(ReadAsf(asf, model));
  }
  Outcome outcome;
  Capture capture;
  outcome.ok = ReadAmc(amc, model, {chunkBytes, plainLines, {.tolerant = tolerant, .warn = false}});
  outcome.frames = model.frameCount;
  outcome.messages = capture.messages;
  outcome.statuses = capture.statuses;
  const auto keep = [&](const std::string& name, const Bone& bone) {
    auto& [count, bits] = outcome.tables[name];
    count = bone.frames.Count();
    for (int i = 0; i < count; ++i) {
      for (const double v : bone.frames.Record(i)) bits.push_back(std::bit_cast<std::uint64_t>(v));
    }
  };
  if (model.root != nullptr) keep("(root)", *model.root);
  for (const auto& [name, bone] : model.bones) keep(name, *bone);
  return outcome;
}

// A number in one of the forms the plain path takes or must refuse.
std::string RandomNumber(std::mt19937& random, bool edges) {
  static const char* const kEdges[] = {"0",
                                       "-0",
                                       "5.",
                                       "-5.",
                                       ".5",
                                       "-.5",
                                       "+5",
                                       "1234567",
                                       "12345678",
                                       "1234567.1234567",
                                       "1.12345678",
                                       "0.00000001",
                                       "9007199254740992",
                                       "9007199254740993",
                                       "9007199254740992.0",
                                       "1234567890123456789",
                                       "12345678901234567890",
                                       "0000000000000000000001",
                                       "1e5",
                                       "1E-3",
                                       "1.5e",
                                       "1e999",
                                       "-1e999",
                                       "1e-999",
                                       "inf",
                                       "nan",
                                       "0x10",
                                       "1..2",
                                       "--1",
                                       "3.14abc",
                                       "\xc3\xa9",
                                       "1\xc3\xa9",
                                       "-",
                                       ".",
                                       "1.2.3",
                                       "12.\xc3\xa9",
                                       "-1.5e3",
                                       "123456.",
                                       "1.234567"};
  if (edges && random() % 4 == 0) return kEdges[random() % std::size(kEdges)];
  std::string number = random() % 2 == 0 ? "-" : "";
  const int whole = static_cast<int>(random() % 10);
  for (int i = 0; i < whole; ++i) number += static_cast<char>('0' + random() % 10);
  if (whole == 0 || random() % 5 != 0) {
    number += '.';
    const int fraction = 1 + static_cast<int>(random() % 10);
    for (int i = 0; i < fraction; ++i) number += static_cast<char>('0' + random() % 10);
  }
  return number;
}

// A motion for kSmallAsf: mostly plain lines, with every kind of deviation
// now and then (rate 0 gives plain lines alone).
std::string RandomMotion(std::mt19937& random, int frames, unsigned rate) {
  const auto now = [&] { return rate != 0 && random() % 1000 < rate; };
  struct Line {
    const char* name;
    int values;
  };
  const Line lines[] = {{"root", 6}, {"lfemur", 3}, {"ltibia", 1}, {"head", 0}};
  std::string text = "#!OML:ASF small.asf\n:FULLY-SPECIFIED\n:DEGREES\n";
  for (int f = 1; f <= frames; ++f) {
    text += now() ? (random() % 2 ? "0" : "+" + std::to_string(f)) : std::to_string(f);
    text += now() ? "\r\n" : "\n";
    for (const Line& line : lines) {
      std::string name = line.name;
      if (now()) name = random() % 2 ? "LFemur" : "rhand";
      // A root name long enough that the line is cut into pieces, or just not.
      if (line.values == 6 && now()) name = std::string(4070 + random() % 40, 'r');
      if (now()) continue;
      std::string out = now() ? "\t" + name : name;
      int values = line.values + (now() ? static_cast<int>(random() % 3) - 1 : 0);
      for (int v = 0; v < values; ++v) {
        out += now() ? (random() % 2 ? "  " : "\t") : " ";
        out += random() % 2 == 0
                   ? RandomNumber(random, now())
                   : std::to_string(random() % 200) + "." + std::to_string(random() % 100000);
      }
      if (now()) out.insert(random() % (out.size() + 1), 1, "\0\r #"[random() % 4]);
      if (now()) out += random() % 2 ? " " : "\r";
      // CR LF, LF, or a lone CR, which joins the next line to this one.
      static const char* const kEnds[] = {"\r\n", "\r", "\r\r\n", "\r\r"};
      text += out + (now() ? kEnds[random() % 4] : "\n");
      if (now()) text += random() % 2 ? "# comment\n" : "\n";
    }
  }
  if (now()) text.pop_back();
  return text;
}

TEST(amc_plain_lines, read_as_the_general_way_reads_them_for_every_chunk_size) {
  TempDir dir;
  const std::string asf = dir.Write("small.asf", test::kSmallAsf);
  std::mt19937 random(7);
  int succeeded = 0;
  for (int round = 0; round < 150; ++round) {
    static const unsigned kRates[] = {0, 0, 2, 10, 40, 200};
    const std::string text =
        RandomMotion(random, 1 + static_cast<int>(random() % 120), kRates[round % 6]);
    const std::string amc = dir.Write("m.amc", text);
    const Outcome general = Read(asf, amc, LineReader::kDefaultChunkBytes, false);
    succeeded += general.ok ? 1 : 0;
    for (const std::size_t chunk : {std::size_t{1}, std::size_t{3}, std::size_t{64},
                                    std::size_t{4096}, LineReader::kDefaultChunkBytes}) {
      ASSERT_EQ(Read(asf, amc, chunk), general) << "round " << round << ", chunk " << chunk;
    }
    // The tolerant reading (whole blocks, the general way) reads what the
    // fixed rules read to the same tables and statuses.
    if (general.ok) {
      ASSERT_EQ(Read(asf, amc, 4096, true, true), general) << "round " << round << ", tolerant";
    }
  }
  // Both outcomes are well represented.
  EXPECT_GT(succeeded, 30);
  EXPECT_LT(succeeded, 140);
}

// Lines that look plain up to a point where the general way reads them
// differently: lone CRs, NULs, pieces cut at 4095 characters, no line end.
TEST(amc_plain_lines, lines_that_are_nearly_plain) {
  const std::string block = "root 1 2 3 4 5 6\nlfemur 1 2 3\nltibia 4\n";
  const auto rootNamed = [](std::size_t lineLength) {
    const std::string numbers = " 1 2 3 4 5 6";
    return std::string(lineLength - numbers.size(), 'r') + numbers;
  };
  const std::string texts[] = {
      "1\n" + block + "2\nroot 1 2 3 4 5 6\nlfemur 1 2 3\rltibia 4\n",
      "1\n" + block + "2\nroot 1 2 3 4 5 6\nlfemur 1 2 3\r\rltibia 4\n",
      "1\n" + block + "2\nroot 1 2 3 4 5 6\nlfemur 1 2 3\nltibia 4\r",
      "1\n" + block + "2\nroot 1 2 3 4 5 6\nlfemur 1 2 3\nltibia 4",
      "1\n" + block + "2\nroot 1 2 3 4 5 6\nlfemur 1 2\0 3\nltibia 4\n",
      std::string("1\nroot 1 2 3 4 5 6\nlfemur 1 2 3\0\nltibia 4\n", 41),
      "1\n" + block + "2\n" + block + "3\r\n" + block + "4\r\r\n" + block,
      "1\n" + block + "2\r" + block,
      "1\n" + block + "20000000000000000000000\n" + block,
  };
  std::vector<std::string> cases(std::begin(texts), std::end(texts));
  for (const std::size_t length : {4093, 4094, 4095, 4096, 4100}) {
    for (const char* end : {"\n", "\r\n"}) {
      cases.push_back("1\n" + rootNamed(length) + end + "lfemur 1 2 3\nltibia 4\n");
      cases.push_back("1\n" + block + "2\n" + rootNamed(length) + end + "1 2 3 4 5 6" + end +
                      "lfemur 1 2 3\nltibia 4\n");
    }
  }
  TempDir dir;
  const std::string asf = dir.Write("small.asf", test::kSmallAsf);
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const std::string amc = dir.Write("m.amc", cases[i]);
    const Outcome general = Read(asf, amc, LineReader::kDefaultChunkBytes, false);
    for (const std::size_t chunk : {std::size_t{1}, std::size_t{4096}, std::size_t{1} << 20}) {
      EXPECT_EQ(Read(asf, amc, chunk), general) << "case " << i << ", chunk " << chunk;
    }
  }
}

// Plain numbers next to the limits of the word-at-a-time reading: each
// value is the general parser's to the bit.
TEST(amc_plain_lines, numbers_are_the_general_parsers_values) {
  const char* const numbers[] = {
      "0", "-0", "7", "-7.", "1234567", "-1234567.", "12345678", "123456789", "0.1234567",
      "0.12345678", "-0.000001", "1234567.1234567", "1234567.12345678", "12345678.1234567",
      "4503599627370496.5", "9007199254740992", "9007199254740993", "0.0000000000000000001",
      "00000000000000000001.5", "1000000000000000000", "3.0000000000000004", "-99999999999999.99",
      // 20 digits, which wrap to small values in 64 bits.
      "18446744073709551616", "1844674407370955161.7",
      // The point and all digits within the first word, at its edges.
      "0.5", "-9.", "1.23456", "-123456.", "12345.6", "1.234567", "-123.4567", "0.000000",
      // Negative zeros and the negative divisors at both ends of the powers.
      "-0.", "-0.000000", "-0.0000000000000000001", "-1234567.12345678", "-9007199254740992"};
  TempDir dir;
  const std::string asf = dir.Write("small.asf", test::kSmallAsf);
  for (const char* number : numbers) {
    const std::string text = "1\nroot " + std::string(number) + " 1 " + number + " 2 3 4\nlfemur " +
                             number + " 0 0\nltibia " + number + "\n";
    const std::string amc = dir.Write("n.amc", text);
    const Outcome plain = Read(asf, amc, LineReader::kDefaultChunkBytes);
    ASSERT_TRUE(plain.ok) << number;
    const std::uint64_t expected = std::bit_cast<std::uint64_t>(ParseDouble(number));
    EXPECT_EQ(plain.tables.at("(root)").second[0], expected) << number;
    EXPECT_EQ(plain.tables.at("(root)").second[2], expected) << number;
    EXPECT_EQ(plain.tables.at("lfemur").second[0], expected) << number;
    EXPECT_EQ(plain.tables.at("ltibia").second[0], expected) << number;
  }
}

// A motion larger than one chunk of the default size, so that real chunk
// edges fall inside lines and numbers; with rare deviations too, so that
// lines the fast path hands to the general way, and the messages about
// them, come after many plain lines of the same window.
TEST(amc_plain_lines, a_motion_of_several_default_chunks) {
  TempDir dir;
  const std::string asf = dir.Write("small.asf", test::kSmallAsf);
  std::mt19937 random(11);
  for (const unsigned rate : {0u, 0u, 1u, 1u, 1u}) {
    const std::string text = RandomMotion(random, 6000, rate);
    ASSERT_GT(text.size(), 2 * LineReader::kDefaultChunkBytes);
    const std::string amc = dir.Write("big.amc", text);
    const Outcome general = Read(asf, amc, LineReader::kDefaultChunkBytes, false);
    if (rate == 0) {
      ASSERT_TRUE(general.ok);
    }
    EXPECT_EQ(Read(asf, amc, LineReader::kDefaultChunkBytes), general) << "rate " << rate;
    EXPECT_EQ(Read(asf, amc, 100000), general) << "rate " << rate;
  }
}

}  // namespace
}  // namespace pellwick
