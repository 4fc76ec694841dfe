// Broken and hostile inputs: each gets a clear message and leaves no output.
// docs/errors.md lists these cases with the messages users see.
#include <gtest/gtest.h>

#include <vector>

#include "convert/convert.h"
#include "small_take.h"
#include "test_support.h"
#include "testing/convert_file_set.h"

namespace pellwick {
namespace {

using test::Capture;
using test::Exists;
using test::TempDir;

// A skeleton whose bones hang in a chain root - b1 - b2 - ... - bn.
std::string ChainAsf(int bones) {
  std::string text = ":units\n:documentation\n:root\norder tx ty tz rx ry rz\n:bonedata\n";
  for (int i = 1; i <= bones; ++i) {
    text += "begin\nname b" + std::to_string(i) + "\ndirection 0 1 0\nlength 1\ndof rx\nend\n";
  }
  text += ":hierarchy\nbegin\nroot b1\n";
  for (int i = 1; i < bones; ++i) {
    text += "b" + std::to_string(i) + " b" + std::to_string(i + 1) + "\n";
  }
  return text + "end\n";
}

std::string ChainAmc(int bones) {
  std::string text = "1\nroot 0 0 0 0 0 0\n";
  for (int i = 1; i <= bones; ++i) text += "b" + std::to_string(i) + " 1\n";
  return text;
}

// root - h1..h100, each hub with `leaves` leaves, listed ten to a line.
std::string WideAsf(int hubs, int leaves) {
  std::string text = ":units\n:documentation\n:root\norder tx ty tz rx ry rz\n:bonedata\n";
  auto bone = [&](const std::string& name) {
    text += "begin\nname " + name + "\ndirection 1 0 0\nlength 1\nend\n";
  };
  for (int h = 1; h <= hubs; ++h) {
    bone("h" + std::to_string(h));
    for (int l = 1; l <= leaves; ++l) bone("h" + std::to_string(h) + "l" + std::to_string(l));
  }
  text += ":hierarchy\nbegin\nroot";
  for (int h = 1; h <= hubs; ++h) text += " h" + std::to_string(h);
  text += "\n";
  for (int h = 1; h <= hubs; ++h) {
    for (int l = 1; l <= leaves; ++l) {
      if (l % 10 == 1) text += "h" + std::to_string(h);
      text += " h" + std::to_string(h) + "l" + std::to_string(l);
      if (l % 10 == 0 || l == leaves) text += "\n";
    }
  }
  return text + "end\n";
}

struct Row {
  const char* what;
  std::string asf;                    // skeleton text, or the path to use when asfPath is set
  std::string amc;                    // motion text
  std::vector<std::string> messages;  // first lines expected, in order; {} for none
  bool asfIsPath = false;
  bool amcIsPath = false;
};

// Runs one row; "@ASF" and "@AMC" in expected messages stand for the paths.
void Check(const Row& row) {
  TempDir dir;
  const std::string asf = row.asfIsPath ? row.asf : dir.Write("in.asf", row.asf);
  const std::string amc = row.amcIsPath ? row.amc : dir.Write("in.amc", row.amc);
  const std::string bvh = dir.File("out.bvh");
  Capture capture;
  EXPECT_FALSE(ConvertFileSet(asf, amc, bvh)) << row.what;
  EXPECT_FALSE(Exists(bvh)) << row.what;
  ASSERT_EQ(capture.messages.size(), row.messages.size()) << row.what;
  for (std::size_t i = 0; i < row.messages.size(); ++i) {
    std::string expected = row.messages[i];
    for (const auto& [key, value] : {std::pair{"@ASF", asf}, std::pair{"@AMC", amc}}) {
      for (std::size_t at; (at = expected.find(key)) != std::string::npos;) {
        expected.replace(at, 4, value);
      }
    }
    const std::string& shown = capture.messages[i];
    EXPECT_EQ(shown.substr(0, shown.find('\n')), expected) << row.what;
  }
  // Nothing else appeared in the folder either (no temporary files).
  for (const std::string& name : test::ListDir(dir.path())) {
    EXPECT_TRUE(name == "in.asf" || name == "in.amc") << row.what << ": " << name;
  }
}

const std::string kAsf = test::kSmallAsf;
const std::string kAmc = test::SmallAmc(2);

TEST(hostile_input, empty_and_odd_files) {
  const Row rows[] = {
      {"empty skeleton",
       "",
       kAmc,
       {"Error:  Invalid ASF Hierarchy format: @ASF: the file is empty !"}},
      {"empty motion",
       kAsf,
       "",
       {"Error:  Invalid AMC format: @AMC: the file is empty, so it has no frame-number line !"}},
      {"skeleton with CR line ends only",
       "begin\r:units\rmass 1\r",
       kAmc,
       {"Error:  Invalid ASF Hierarchy format: @ASF, line 1: the keyword \":documentation\" is "
        "missing; the keywords come in the order :units, :documentation, :root, :bonedata, "
        ":hierarchy; the lines of the file end in "
        "CR alone, which is no line end here !"}},
      // One line that starts with a frame number and holds nothing else.
      {"motion with CR line ends only",
       kAsf,
       "1\rroot 1 2 3 4 5 6\r",
       {"Error:  Invalid AMC format: @AMC, line 1, frame 1: the frame block is empty: the file "
        "ends "
        "after its frame-number line (a lone CR is no line end) !"}},
      {"NUL byte inside a motion line",
       kAsf,
       std::string("1\nroot 1 2 3\0 4 5 6\nlfemur 1 2 3\nltibia 1\n", 38),
       {"Error:  Invalid AMC format: @AMC, line 2, frame 1: the root has 6 channels (tx ty tz rx "
        "ry rz), but the line gives it 3 values !"}},
      {"binary junk as motion",
       kAsf,
       std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16),
       {"Error:  Invalid AMC format: @AMC: the file holds NUL bytes, so it is no text file !"}},
      {"binary junk without NUL bytes as motion",
       kAsf,
       "\x89PNG\r\n\x1a\n\rIHDR",
       {"Error:  Invalid AMC format: @AMC: the file has no frame-number line (the number of a "
        "frame, 1 or more, on a line of its own before the bone lines of that frame) !"}},
      // A file of NUL bytes is no empty file.
      {"NUL bytes as skeleton",
       std::string(5000, '\0'),
       kAmc,
       {"Error:  Invalid ASF Hierarchy format: @ASF: the file holds NUL bytes, so it is no text "
        "file !"}},
      {"NUL bytes as motion",
       kAsf,
       std::string(5000, '\0') + "\n" + std::string(70000, '\0'),
       {"Error:  Invalid AMC format: @AMC: the file holds NUL bytes, so it is no text file !"}},
  };
  for (const Row& row : rows) Check(row);
}

TEST(hostile_input, inputs_that_are_not_regular_files) {
  TempDir dir;
  test::MakeFolder(dir.File("folder"));
  const std::string fifo = dir.File("fifo.amc");
  const bool haveFifo = test::MakeFifo(fifo);
  const test::UnreadableFile unreadable;
  const std::vector<Row> rows = {
      {"skeleton is a folder",
       dir.File("folder"),
       kAmc,
       {"Error: Can not open file @ASF !",
        "Error:  Invalid ASF Hierarchy format: @ASF: the file cannot be read !"},
       true},
      {"motion is a FIFO with no writer",
       kAsf,
       fifo,
       {"Error: Can not open file @AMC !"},
       false,
       true},
      {"motion is a device",
       kAsf,
       test::DevicePath(),
       {"Error: Can not open file @AMC !"},
       false,
       true},
      // A file that opens but cannot be read (permissions do not bind the
      // tests' root user, this one refuses everybody).
      {"motion that cannot be read",
       kAsf,
       unreadable.path(),
       {"Error: Can not open file @AMC !"},
       false,
       true},
      {"empty skeleton path",
       "",
       kAmc,
       {"Error: Can not open file !",
        "Error:  Invalid ASF Hierarchy format: no skeleton file is named !"},
       true},
  };
  for (const Row& row : rows) {
    if (row.amc == fifo && !haveFifo) continue;      // a system without FIFOs
    if (row.amcIsPath && row.amc.empty()) continue;  // no file whose reads fail
    Check(row);
  }
}

TEST(hostile_input, numbers_beyond_the_double_range) {
  std::string hugeDirection = kAsf;
  hugeDirection.replace(hugeDirection.find("direction 0 -1 0"), 16, "direction 0 -1e39 0");
  std::string hugeLength = kAsf;
  hugeLength.replace(hugeLength.find("direction 0 -1 0"), 16, "direction 0 -10 0");
  hugeLength.replace(hugeLength.find("length 7"), 8, "length 1e308");
  std::string hugeAxis = kAsf;
  hugeAxis.replace(hugeAxis.find("axis 0 0 20"), 11, "axis 0 0 1e400");
  const Row rows[] = {
      {"1e400 in a joint value",
       kAsf,
       "1\nroot 1 2 3 4 5 6\nlfemur 1e400 0 0\nltibia 1\n",
       {"Error:  Invalid AMC format: @AMC, line 3, frame 1: bone lfemur has a value beyond the "
        "double range: 1e400 !"}},
      {"-1e400 in a root value",
       kAsf,
       test::SmallFrame(1) + "2\nroot -1e400 2 3 4 5 6\nlfemur 1 2 3\nltibia 1\n",
       {"Error:  Invalid AMC format: @AMC, line 6, frame 2: the root has a value beyond the double "
        "range: -1e400 !"}},
      {"direction beyond single precision",
       hugeDirection,
       kAmc,
       {"Error:  Invalid ASF format: @ASF, line 18: bone lfemur has \"direction 0 -1e39 0\", "
        "beyond the number range !"}},
      {"bone vector beyond the double range",
       hugeLength,
       kAmc,
       {"Error:  Invalid ASF format: @ASF, line 19: bone lfemur has \"direction 0 -10 0\" and "
        "\"length 1e308\", whose product is beyond the number range !"}},
      {"axis angle beyond the double range",
       hugeAxis,
       kAmc,
       {"Error:  Invalid ASF format: @ASF, line 20: bone lfemur has \"axis 0 0 1e400 XYZ\", "
        "beyond the number range !"}},
  };
  for (const Row& row : rows) Check(row);
}

TEST(hostile_input, out_of_range_values_that_reach_no_output_are_accepted) {
  // The root's orientation is stored and never used; an axis line without
  // a known order builds no frame.
  std::string asf = kAsf;
  asf.replace(asf.find("orientation 0 0 0"), 17, "orientation 1e39 0 0");
  asf.replace(asf.find("axis 0 0 20 XYZ"), 15, "axis 1e400 0 0 ABC");
  TempDir dir;
  Capture capture;
  EXPECT_TRUE(
      ConvertFileSet(dir.Write("in.asf", asf), dir.Write("in.amc", kAmc), dir.File("out.bvh")));
  EXPECT_TRUE(capture.messages.empty());
}

TEST(hostile_input, huge_lines) {
  // A 10 MB line is cut into pieces of 4095 characters: the first piece
  // carries far more numbers than the bone has channels.
  std::string longLine = "lfemur";
  while (longLine.size() < 10'000'000) longLine += " 1.25";
  std::string million = "root";
  for (int i = 0; i < 1'000'000; ++i) million += " 7";
  const Row rows[] = {
      {"10 MB motion line",
       kAsf,
       "1\nroot 1 2 3 4 5 6\n" + longLine + "\nltibia 1\n",
       {"Error:  Invalid AMC format: @AMC, line 3, frame 1: bone lfemur has 3 channels (rx ry rz), "
        "but the line gives it 818 values !"}},
      {"a million numbers on one line",
       kAsf,
       "1\n" + million + "\n",
       {"Error:  Invalid AMC format: @AMC, line 2, frame 1: the root has 6 channels (tx ty tz rx "
        "ry "
        "rz), but the line gives it 2045 values !"}},
  };
  for (const Row& row : rows) Check(row);
}

TEST(hostile_input, deep_and_repeating_hierarchies) {
  // Level by level, p(i+1) is listed under p(i) and under x(i); its later
  // node (under x(i)) comes first in pre-order, so the next level hangs
  // there and the walk reaches it twice: every level doubles the file.
  std::string doubling = ":units\n:documentation\n:root\norder tx ty tz rx ry rz\n:bonedata\n";
  for (int i = 0; i <= 40; ++i) {
    doubling += "begin\nname p" + std::to_string(i) + "\nend\nbegin\nname x" + std::to_string(i) +
                "\nend\n";
  }
  doubling += ":hierarchy\nbegin\n";
  for (int i = 0; i < 40; ++i) {
    const std::string p = i == 0 ? "root" : "p" + std::to_string(i);
    const std::string x = "x" + std::to_string(i);
    const std::string next = "p" + std::to_string(i + 1);
    doubling += p + " " + x + " " + next + "\n" + x + " " + next + "\n";
  }
  doubling += "end\n";
  const Row rows[] = {
      {"chain of 100,000 bones",
       ChainAsf(100000),
       ChainAmc(100000),
       // The line that lists b1001 under b1000.
       {"Error:  Invalid ASF Hierarchy format: @ASF, line 601008: bone b1001 is nested deeper "
        "than 1000 levels !"}},
      {"listings that double the walk",
       doubling,
       "1\nroot 0 0 0 0 0 0\n",
       // The line that gives p40 its own node (the later listing, under x39).
       {"Error:  Invalid ASF Hierarchy format: @ASF, line 333: bone p40 is repeated more often "
        "than the hierarchy lists it !"}},
  };
  for (const Row& row : rows) Check(row);
}

TEST(hostile_input, large_skeletons_that_are_fine_convert) {
  TempDir dir;
  Capture capture;
  // 1,000 levels deep, and 100,000 bones wide.
  EXPECT_TRUE(ConvertFileSet(dir.Write("chain.asf", ChainAsf(1000)),
                             dir.Write("chain.amc", ChainAmc(1000)), dir.File("chain.bvh")));
  EXPECT_TRUE(ConvertFileSet(dir.Write("wide.asf", WideAsf(100, 1000)),
                             dir.Write("wide.amc", "1\nroot 0 0 0 0 0 0\n"), dir.File("wide.bvh")));
  EXPECT_TRUE(capture.messages.empty()) << capture.messages[0];
}

TEST(hostile_input, output_that_cannot_be_made) {
  TempDir dir;
  const std::string asf = dir.Write("in.asf", kAsf);
  const std::string amc = dir.Write("in.amc", kAmc);
  test::MakeFolder(dir.File("folder.bvh"));
  Capture capture;
  // An existing folder of that name: declined, silently, nothing touched.
  EXPECT_FALSE(ConvertFileSet(asf, amc, dir.File("folder.bvh")));
  EXPECT_TRUE(capture.messages.empty());
  // A missing folder, and a folder nobody may create files in.
  std::vector<std::string> outputs = {dir.File("missing/out.bvh")};
  if (!test::FolderWithoutWrites().empty())
    outputs.push_back(test::FolderWithoutWrites() + "/out.bvh");
  for (const std::string& output : outputs) {
    Capture failure;
    EXPECT_FALSE(ConvertFileSet(asf, amc, output));
    ASSERT_EQ(failure.messages.size(), 1u);
    EXPECT_EQ(failure.messages[0].substr(0, failure.messages[0].find('\n')),
              "Error: Can not create\tfile " + output + " !");
    EXPECT_FALSE(Exists(output));
  }
}

}  // namespace
}  // namespace pellwick
