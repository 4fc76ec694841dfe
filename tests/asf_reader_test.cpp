#include "formats/asf_reader.h"

#include <gtest/gtest.h>

#include "formats/asf_bone_block.h"
#include "model/mocap_model.h"
#include "test_support.h"

namespace pellwick {
namespace {

using test::Capture;
using test::IsCoreMessage;
using test::TempDir;

constexpr const char* kHierarchyError = "Error:  Invalid ASF Hierarchy format !";

// A skeleton file from its parts; each part is a run of lines.
std::string Asf(const std::string& root, const std::string& bones, const std::string& hierarchy,
                const std::string& units = "mass 1.0\nlength 0.45\nangle deg\n") {
  return "# header line, ignored\n:version 1.10\n:name test\n:units\n" + units +
         ":documentation\nfree text :bonedata-free\n:root\n" + root + ":bonedata\n" + bones +
         ":hierarchy\n" + hierarchy;
}

constexpr const char* kRoot =
    "order TX TY TZ RX RY RZ\naxis XYZ\nposition 0 0 0\norientation 0 0 0\n";

std::string Block(const std::string& name, const std::string& extra = "dof rx ry rz\n") {
  return "begin\nname " + name + "\ndirection 0 1 0\nlength 1\naxis 0 0 0 XYZ\n" + extra + "end\n";
}

// Reads text as a skeleton file.
bool Read(MocapModel& model, const std::string& text) {
  TempDir dir;
  return ReadAsf(dir.Write("s.asf", text), model);
}

TEST(asf_reader, reads_every_section_in_order) {
  MocapModel model;
  Capture capture;
  const std::string text =
      Asf(kRoot, Block("lhip") + Block("lknee") + Block("spine"),
          "begin\nroot lhip spine\nlhip lknee\nend\n", "MASS 2.5\n  Length\t0.45\nangle deg\n");
  TempDir dir;
  const std::string path = dir.Write("s.asf", text);
  ASSERT_TRUE(ReadAsf(path, model));
  EXPECT_TRUE(capture.messages.empty());
  EXPECT_EQ(capture.statuses, std::vector<std::string>{"Parsing " + path});
  EXPECT_EQ(model.mass, 2.5);
  EXPECT_EQ(model.lengthUnit, 0.45);
  EXPECT_TRUE(model.anglesInDegrees);
  ASSERT_NE(model.root, nullptr);
  EXPECT_EQ(model.root->dofs,
            (std::vector<DofKind>{kDofTx, kDofTy, kDofTz, kDofRx, kDofRy, kDofRz}));
  ASSERT_NE(model.hierarchyRoot, nullptr);
  EXPECT_EQ(model.root->node, model.hierarchyRoot.get());
  ASSERT_EQ(model.hierarchyRoot->ChildCount(), 2);
  EXPECT_EQ(model.hierarchyRoot->ChildAt(0)->bone, model.FindBone("lhip"));
  EXPECT_EQ(model.hierarchyRoot->ChildAt(1)->bone, model.FindBone("spine"));
  EXPECT_EQ(model.FindBone("lknee")->node->depth, 2);
  EXPECT_EQ(model.FindBone("lknee")->node->parent, model.FindBone("lhip")->node);
}

TEST(asf_reader, keywords_names_and_separators_are_case_and_tab_insensitive) {
  MocapModel model;
  Capture capture;
  const std::string text =
      ":UNITS\nANGLE DEG\n:DOCUMENTATION\n:ROOT\nORDER TX TY TZ RX RY RZ\n"
      ":BONEDATA\nBEGIN\nNAME LeftArm\nDOF RX\nEND\n"
      ":HIERARCHY\nBEGIN\nROOT\t   LEFTARM\nEND";
  ASSERT_TRUE(Read(model, text));
  ASSERT_NE(model.FindBone("leftarm"), nullptr);
  EXPECT_EQ(model.FindBone("leftarm")->dofs, std::vector<DofKind>{kDofRx});
  EXPECT_EQ(model.hierarchyRoot->ChildCount(), 1);
}

TEST(asf_reader, empty_and_comment_lines_carry_no_data) {
  MocapModel model;
  Capture capture;
  const std::string text = Asf("# the root\n\n" + std::string(kRoot), Block("a") + "\n# x\n",
                               "begin\n\n# comment\nroot a\nend\n\n\n", "\nmass 1\n# c\n");
  EXPECT_TRUE(Read(model, text));
  EXPECT_TRUE(capture.messages.empty());
}

TEST(asf_reader, failures_and_their_messages) {
  const std::string good = Block("a") + Block("b");
  struct Case {
    const char* what;
    std::string text;
    const char* message;  // null: fails with no message
  } cases[] = {
      {"child that is no bone", Asf(kRoot, good, "begin\nroot a c\nend\n"), kHierarchyError},
      {"parent not listed before", Asf(kRoot, good, "begin\na b\nroot a\nend\n"), kHierarchyError},
      {"no begin", Asf(kRoot, good, "root a\nend\n"), kHierarchyError},
      {"no end", Asf(kRoot, good, "begin\nroot a\n"), kHierarchyError},
      {"text after end", Asf(kRoot, good, "begin\nroot a\nend\nb\n"), kHierarchyError},
      {"sections out of order",
       ":units\nmass 1\n:root\n" + std::string(kRoot) + ":bonedata\n" + good +
           ":hierarchy\nbegin\nroot a\nend\n",
       kHierarchyError},
      {"unknown units line", Asf(kRoot, good, "begin\nroot a\nend\n", "mass 1\nweight 3\n"),
       "Error:  Invalid ASF Units format !"},
      {"unknown root line", Asf(std::string(kRoot) + "colour red\n", good, "begin\nroot a\nend\n"),
       "Error:  Invalid ASF Root format !"},
      {"root order of five", Asf("order tx ty tz rx ry\n", good, "begin\nroot a\nend\n"),
       "Error:  Invalid ASF Root format !"},
      {"root order with a length channel",
       Asf("order tx ty tz rx ry l\n", good, "begin\nroot a\nend\n"),
       "Error:  Invalid ASF Root format !"},
      {"root without an order line", Asf("position 0 0 0\n", good, "begin\nroot a\nend\n"),
       "Error:  Invalid ASF Root format !"},
  };
  for (const Case& c : cases) {
    MocapModel model;
    Capture capture;
    EXPECT_FALSE(Read(model, c.text)) << c.what;
    ASSERT_EQ(capture.messages.size(), 1u) << c.what;
    EXPECT_TRUE(IsCoreMessage(capture.messages[0], c.message))
        << c.what << ": " << capture.messages[0];
  }
}

TEST(asf_reader, missing_file_reports_the_path_then_the_empty_hierarchy) {
  MocapModel model;
  Capture capture;
  TempDir dir;
  const std::string path = dir.File("missing.asf");
  EXPECT_FALSE(ReadAsf(path, model));
  ASSERT_EQ(capture.messages.size(), 2u);
  EXPECT_EQ(capture.messages[0].rfind("Error: Can not open file " + path + " !\n", 0), 0u);
  EXPECT_TRUE(IsCoreMessage(capture.messages[1], kHierarchyError));
  EXPECT_EQ(capture.statuses, std::vector<std::string>{"Parsing " + path});
}

TEST(asf_reader, a_second_root_line_starts_a_new_tree_and_old_nodes_stay_valid) {
  MocapModel model;
  Capture capture;
  const std::string text =
      Asf(kRoot, Block("a") + Block("b") + Block("c"), "begin\nroot a\na b\nroot c\nend\n");
  ASSERT_TRUE(Read(model, text));
  ASSERT_EQ(model.hierarchyRoot->ChildCount(), 1);
  EXPECT_EQ(model.hierarchyRoot->ChildAt(0)->name, "c");
  EXPECT_EQ(model.root->node, model.hierarchyRoot.get());
  // a and b hang in the earlier tree, which the model still owns.
  const HierarchyNode* bNode = model.FindBone("b")->node;
  ASSERT_NE(bNode, nullptr);
  EXPECT_EQ(bNode->parent->name, "a");
  EXPECT_EQ(bNode->depth, 2);
}

TEST(asf_reader, a_bone_listed_twice_keeps_its_later_node) {
  MocapModel model;
  Capture capture;
  ASSERT_TRUE(Read(model, Asf(kRoot, Block("a") + Block("b"), "begin\nroot a b\nb a\nend\n")));
  const HierarchyNode* aNode = model.FindBone("a")->node;
  EXPECT_EQ(aNode->depth, 2);
  EXPECT_EQ(aNode->parent->name, "b");
  EXPECT_EQ(model.hierarchyRoot->ChildAt(0)->name, "a");
}

TEST(asf_reader, parents_are_found_first_in_pre_order) {
  // Two nodes of b: under a (listed first) and under root. Children of b
  // attach to the one under a, which comes first in pre-order.
  MocapModel model;
  Capture capture;
  ASSERT_TRUE(Read(
      model, Asf(kRoot, Block("a") + Block("b") + Block("c"), "begin\nroot a b\na b\nb c\nend\n")));
  const HierarchyNode* cNode = model.FindBone("c")->node;
  EXPECT_EQ(cNode->depth, 3);
  EXPECT_EQ(cNode->parent->parent->name, "a");
}

// Bone blocks read straight from normalised lines.
struct Blocks {
  MocapModel model;
  std::vector<std::string> storage;
  bool Read(std::initializer_list<const char*> lines) {
    storage.assign(lines.begin(), lines.end());
    LineList list(storage.begin(), storage.end());
    return ReadBoneData(list, model);
  }
};

TEST(bone_block, seven_line_block) {
  Blocks blocks;
  ASSERT_TRUE(
      blocks.Read({"begin", "id 1", "name lhumerus", "direction 0.5 -0.25 1e-3", "length 2.5",
                   "axis 0 0 -20 xyz", "dof rx ry rz", "limits (-160.0 20.0)", "(-70 70)", "end"}));
  const Bone* bone = blocks.model.FindBone("lhumerus");
  ASSERT_NE(bone, nullptr);
  EXPECT_EQ(bone->id, 1);
  EXPECT_EQ(bone->direction, (std::array<float, 3>{0.5f, -0.25f, 1e-3f}));
  EXPECT_EQ(bone->length, 2.5);
  EXPECT_EQ(bone->axisAngles, (std::array<float, 3>{0.0f, 0.0f, -20.0f}));
  EXPECT_EQ(bone->axisOrder, 0);
  EXPECT_TRUE(bone->hasAxisFrame);
  EXPECT_NE(bone->axisFrame, Matrix::Identity());
  EXPECT_EQ(bone->dofs, (std::vector<DofKind>{kDofRx, kDofRy, kDofRz}));
  EXPECT_EQ(bone->dofCount, 3);
  using Limit = std::pair<float, float>;
  EXPECT_EQ(bone->limits, (std::vector<Limit>{{-160.0f, 20.0f}, {-70.0f, 70.0f}}));
}

TEST(bone_block, field_rules) {
  Blocks blocks;
  ASSERT_TRUE(blocks.Read({
      "begin", "name zero",    "axis 0 0 0 xyz",
      "end",  //
      "begin", "name tiny",    "axis -5e-8 -5e-8 -5e-8 xyz",
      "end",  //
      "begin", "name edge",    "axis 1e-7 0 0 xyz",
      "end",  //
      "begin", "name noorder", "axis 10 0 0",
      "end",  //
      "begin", "name short",   "direction 1 2",
      "end",  //
      "begin", "name gap",     "limits ( -10 20)",
      "end",  //
  }));
  const auto& m = blocks.model;
  EXPECT_FALSE(m.FindBone("zero")->hasAxisFrame);
  EXPECT_FALSE(m.FindBone("tiny")->hasAxisFrame);
  // 1e-7 is stored as a float just above 1e-7: a frame is built.
  EXPECT_TRUE(m.FindBone("edge")->hasAxisFrame);
  EXPECT_EQ(m.FindBone("noorder")->axisOrder, 6);
  EXPECT_TRUE(m.FindBone("noorder")->hasAxisFrame);
  EXPECT_EQ(m.FindBone("noorder")->axisFrame, Matrix::Identity());
  EXPECT_EQ(m.FindBone("short")->direction, (std::array<float, 3>{1.0f, 2.0f, 0.0f}));
  // A blank after the parenthesis: the minimum reads 0, the maximum the first number.
  using Limit = std::pair<float, float>;
  EXPECT_EQ(m.FindBone("gap")->limits, (std::vector<Limit>{{0.0f, -10.0f}}));
}

TEST(bone_block, names_holding_keys_and_block_words) {
  Blocks blocks;
  ASSERT_TRUE(blocks.Read({
      "begin", "name hidden", "id 7", "dof rx", "end",            // "id" inside the name
      "begin", "name middlespinejoint", "end",                    // "id" and "axis"-free
      "begin", "name head_end", "dof rz", "end",                  // "end" inside the name
      "begin", "name rootbone", "bodymass 3.2", "dof ry", "end",  // unknown key skipped
  }));
  const auto& m = blocks.model;
  ASSERT_NE(m.FindBone("hidden"), nullptr);
  EXPECT_EQ(m.FindBone("hidden")->id, 7);
  EXPECT_NE(m.FindBone("middlespinejoint"), nullptr);
  ASSERT_NE(m.FindBone("head_end"), nullptr);
  EXPECT_EQ(m.FindBone("head_end")->dofs, std::vector<DofKind>{kDofRz});
  ASSERT_NE(m.FindBone("rootbone"), nullptr);
  EXPECT_EQ(m.FindBone("rootbone")->dofs, std::vector<DofKind>{kDofRy});
}

TEST(bone_block, duplicate_names_and_missing_begin) {
  Blocks blocks;
  ASSERT_TRUE(blocks.Read({
      "begin", "name a", "id 1", "end",                    //
      "begin", "name a", "id 2", "end",                    // discarded
      "begin", "name b", "dof rx", "limits (1 2)", "end",  //
      "name c", "dof ry", "limits (3 4)", "end",           // no begin: joins b's lines
  }));
  const auto& m = blocks.model;
  EXPECT_EQ(m.FindBone("a")->id, 1);
  ASSERT_NE(m.FindBone("c"), nullptr);
  EXPECT_EQ(m.FindBone("c")->dofs, (std::vector<DofKind>{kDofRx, kDofRy}));
  EXPECT_EQ(m.FindBone("c")->limits.size(), 2u);
  EXPECT_EQ(m.bones.size(), 3u);
}

TEST(root_block, reads_order_axis_position_orientation) {
  Bone root("root");
  std::vector<std::string> lines = {"order tx ty tz rz ry rx", "axis zyx", "position 1 2 3",
                                    "orientation 4 5 6"};
  ASSERT_TRUE(ParseBoneBlock(root, LineList(lines.begin(), lines.end())));
  EXPECT_EQ(root.dofs, (std::vector<DofKind>{kDofTx, kDofTy, kDofTz, kDofRz, kDofRy, kDofRx}));
  EXPECT_EQ(root.axisOrder, 5);
  EXPECT_EQ(root.direction, (std::array<float, 3>{1, 2, 3}));
  EXPECT_EQ(root.axisAngles, (std::array<float, 3>{4, 5, 6}));
  EXPECT_FALSE(root.hasAxisFrame);  // the root never gets an axis frame
}

}  // namespace
}  // namespace pellwick
