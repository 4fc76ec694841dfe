// Where each message says it was found.
//
// The second line of a message names a reporting unit and a line number:
// "This error is found in common, line 111." Users and scripts match these
// texts, so every place that reports has its fixed entry in this one table,
// and no edit of the code ever changes what a message says. A new message
// gets a new entry here; an entry is never renumbered.
#pragma once

namespace pellwick {

struct MessageSite {
  const char* source;  // "common" for file access, "ASFAMC" for the conversion
  int line;
};

namespace site {

// File access.
inline constexpr MessageSite kOpenFailed{"common", 111};    // a file cannot be opened
inline constexpr MessageSite kNotRegular{"common", 115};    // not a regular file
inline constexpr MessageSite kReadFailed{"common", 119};    // a read failed part way
inline constexpr MessageSite kUtf16Text{"common", 123};     // a skeleton or motion in UTF-16
inline constexpr MessageSite kCreateFailed{"common", 290};  // the output cannot be written

// The skeleton reader.
inline constexpr MessageSite kAsfHierarchy{"ASFAMC", 32};      // sections, hierarchy
inline constexpr MessageSite kAsfNoRoot{"ASFAMC", 111};        // no root section
inline constexpr MessageSite kAsfOutOfRange{"ASFAMC", 135};    // a number beyond the range
inline constexpr MessageSite kAsfTooDeep{"ASFAMC", 146};       // nesting beyond the limit
inline constexpr MessageSite kAsfRepeated{"ASFAMC", 157};      // listings that feed each other
inline constexpr MessageSite kAsfUnits{"ASFAMC", 176};         // a units line of no kind
inline constexpr MessageSite kAsfRootMemory{"ASFAMC", 184};    // no memory for the root
inline constexpr MessageSite kAsfRootLine{"ASFAMC", 186};      // a root line of no kind
inline constexpr MessageSite kAsfRootChannels{"ASFAMC", 194};  // not six root channels
inline constexpr MessageSite kAsfBoneMemory{"ASFAMC", 77};     // no memory for a bone

// The motion reader.
inline constexpr MessageSite kAmcFormat{"ASFAMC", 18};       // a line or block that is wrong
inline constexpr MessageSite kAmcValueCount{"ASFAMC", 17};   // values against channels
inline constexpr MessageSite kAmcOutOfRange{"ASFAMC", 125};  // a value beyond the range
inline constexpr MessageSite kAmcFrameCount{"ASFAMC", 138};  // a bone missing from frames

// The BVH writer.
inline constexpr MessageSite kBvhOffsetScale{"ASFAMC", 66};  // an offset beyond after scaling
inline constexpr MessageSite kBvhRootScale{"ASFAMC", 234};   // a root value beyond after scaling

// The edits of a take before it is written.
inline constexpr MessageSite kEditFrames{"EDIT", 1};  // a frame range or rate that gives no frame
inline constexpr MessageSite kEditBones{"EDIT", 2};   // a bone to drop that is not there
inline constexpr MessageSite kEditNames{"EDIT", 3};   // a name map that does not fit the skeleton
inline constexpr MessageSite kEditRange{"EDIT", 4};   // a value beyond the range after scaling

// The glTF writer.
inline constexpr MessageSite kGltfLimit{"GLTF", 1};   // a take beyond what glTF can hold
inline constexpr MessageSite kGltfUpAxis{"GLTF", 2};  // a Z-up turn asked of BVH output

// The conversion driver.
inline constexpr MessageSite kOutOfMemory{"ASFAMC", 28};  // the take does not fit in memory

}  // namespace site
}  // namespace pellwick
