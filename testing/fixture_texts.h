// Small skeleton and motion texts for tests and benchmarks, built from a
// table of bones and the lines of a frame.
//
// SkeletonText::Text writes the layout of a hand-written skeleton file:
//
//   :version 1.10           :bonedata
//   :name <name>              begin
//   :units                      id <1, 2, ... in table order>
//     mass 1.0                  name <name>
//     length <length>           direction <direction>
//     angle deg                 length <length>
//   :documentation              axis <axis>             (when not empty)
//     <documentation>           dof <dof>               (when not empty)
//   :root                       limits <first limit>    (when there are any)
//     order <order>                    <next limit>
//     axis XYZ                end
//     position <position>   :hierarchy
//     orientation 0 0 0       begin
//                               <parent> <child> <child> ...
//                             end
//
// every line ending in one LF. The hierarchy has one line per parent, the
// parents in the order in which their first child comes in the table (so
// a parent always comes before its children when the table lists every
// bone after its parent), each parent's children in table order.
//
// MotionText writes its header, then frames numbered 1 to frames, each the
// number line followed by the same bone lines.
//
// The texts are pure functions of their arguments.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace pellwick::fixture {

// One bone of a skeleton text, each value as the text has it.
struct BoneBlock {
  std::string name;
  std::string parent;                    // "root" for a child of the root
  std::string direction;                 // "0 -1 0"
  std::string length;                    // "7"
  std::string axis;                      // "0 0 20 XYZ"; empty for no axis line
  std::string dof;                       // "rx ry rz"; empty for no dof line
  std::vector<std::string> limits = {};  // "(-160.0 20.0)", one a line
};

struct SkeletonText {
  std::string name;
  std::string length;  // of the units
  std::string documentation;
  std::string position = "0 0 0";  // of the root
  std::string order = "TX TY TZ RX RY RZ";
  std::vector<BoneBlock> bones;

  std::string Text() const;
};

// Frame `number` of a motion: its number line, then each of boneLines
// ("root 1 2 3 10 20 30") on a line of its own.
std::string FrameText(int number, const std::vector<std::string>& boneLines);

// header, then FrameText(1, boneLines) to FrameText(frames, boneLines).
std::string MotionText(int frames, const std::vector<std::string>& boneLines,
                       std::string_view header = ":FULLY-SPECIFIED\n:DEGREES\n");

}  // namespace pellwick::fixture
