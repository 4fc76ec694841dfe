// Joint-name map files: what is refused names its line, and the maps in
// samples/maps cover every bone of the CMU-shaped skeleton with names that
// can be written, each once.
#include "edit/name_map.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "formats/asf_reader.h"
#include "testing/synthetic_take.h"

namespace pellwick {
namespace {

TEST(name_map, reads_pairs_comments_and_blank_lines) {
  std::vector<NameMapEntry> entries;
  EXPECT_EQ(ParseNameMap("\xEF\xBB\xBF# rig\r\n\r\nroot Hips\r\n  lfemur\tLeftUpLeg # thigh\n\n",
                         "rig.map", entries),
            "");
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].bone, "root");
  EXPECT_EQ(entries[0].name, "Hips");
  EXPECT_EQ(entries[0].line, 3);
  EXPECT_EQ(entries[1].bone, "lfemur");
  EXPECT_EQ(entries[1].name, "LeftUpLeg");
  EXPECT_EQ(entries[1].line, 4);
}

TEST(name_map, refusals_name_the_line) {
  const struct {
    const char* text;
    const char* problem;
  } cases[] = {
      {"root Hips\nlfemur\n",
       "rig.map, line 2: needs two names, the bone's and the one to "
       "write, not 1"},
      {"root Hips Pelvis\n",
       "rig.map, line 1: needs two names, the bone's and the one to "
       "write, not 3"},
      {"a X\n\n# c\na Y\n", "rig.map, line 4: the bone a is named already on line 1"},
      {"a X\nb X\n", "rig.map, line 2: the name X is given already on line 1"},
      {"a {X}\n", "rig.map, line 1: \"{X}\" cannot be a joint name (no braces)"},
  };
  // An empty result means success, so a text that is wrongly accepted shows up here as "" against
  // the expected problem. Each text gets its own vector and cannot depend on entries left by the
  // one before.
  for (const auto& c : cases) {
    std::vector<NameMapEntry> entries;
    EXPECT_EQ(ParseNameMap(c.text, "rig.map", entries), c.problem) << c.text;
  }
}

TEST(name_map, the_sample_maps_cover_the_cmu_skeleton) {
  MocapModel model;
  ASSERT_TRUE(ReadAsfText(synthetic::SkeletonText(), "cmu.asf", model));
  for (const char* map : {"mixamo.map", "unity-humanoid.map"}) {
    SCOPED_TRACE(map);
    // Binary mode hands the parser the bytes as they are stored, line ends included.
    std::ifstream file(std::string(PELLWICK_SAMPLE_MAPS) + "/" + map, std::ios::binary);
    ASSERT_TRUE(file) << map;
    std::stringstream text;
    text << file.rdbuf();
    std::vector<NameMapEntry> entries;
    ASSERT_EQ(ParseNameMap(text.str(), map, entries), "");
    // A set loses nothing here, since a map that names a bone twice is already refused by the
    // parse above.
    std::set<std::string> named;
    for (const NameMapEntry& entry : entries) {
      // This loop checks the map against the skeleton, and the one below checks the skeleton
      // against the map. The root is accepted by its name, without a lookup.
      EXPECT_TRUE(entry.bone == "root" || model.FindBone(entry.bone) != nullptr) << entry.bone;
      named.insert(entry.bone);
    }
    EXPECT_EQ(named.count("root"), 1u);
    for (const auto& [name, bone] : model.bones) EXPECT_EQ(named.count(name), 1u) << name;
  }
}

}  // namespace
}  // namespace pellwick
