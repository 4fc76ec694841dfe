// The skeleton reader's failure messages: "<kind>: FILE, line N: <what>",
// with names and values as the file writes them, pointing back into the
// lines the reading kept (asf_reader_state.h). A failure is recorded, and
// reported once the reader knows whether the tolerant reading reads the
// file.
#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <string_view>

#include "formats/asf_bone_block.h"
#include "formats/asf_reader_state.h"
#include "formats/asf_text.h"
#include "formats/line_normalise.h"
#include "support/message_sites.h"
#include "support/text_file.h"
#include "support/tokens.h"

namespace pellwick::asf_detail {
namespace {

constexpr std::string_view kKeywordOrder =
    "the keywords come in the order :units, :documentation, :root, :bonedata, :hierarchy";

}  // namespace

bool AsfReader::Fail(std::string_view kind, std::string_view what, MessageSite where, int line,
                     std::string_view bone) {
  Failure f;
  f.code = kFormatError;
  f.detail = JoinText(kind, ": ", path_);
  if (line > 0) f.detail += JoinText(", line ", std::to_string(line));
  f.detail += ": ";
  f.detail += what;
  f.site = where;
  f.line = line;
  f.bone = std::string(bone);
  failure_ = std::move(f);
  return false;
}

bool AsfReader::OutOfMemory(MessageSite where) {
  failure_ = Failure{kCannotCreateObject, "", where, 0, ""};
  return false;
}

std::string AsfReader::WrittenName(const Bone& bone) const {
  if (bone.isRoot) return "root";
  BlockLines where;
  if (FindBoneBlock(bonedata_, bone.name, where)) return Written(where.name);
  return bone.name;
}

std::string_view AsfReader::LineOfNode(const HierarchyNode* node) const {
  for (const auto& [made, line] : nodeLines_) {
    if (made == node) return line;
  }
  return {};
}

std::string AsfReader::TooLargeText(const std::string& name, std::uint64_t size,
                                    std::uint64_t most) {
  return JoinText(kHierarchyText, ": ", name.empty() ? std::string("the skeleton file") : name,
                  ": the file holds ", std::to_string(size), " bytes, more than the ",
                  std::to_string(most), " (", std::to_string(most >> 20),
                  " MB) a skeleton file may hold");
}

bool AsfReader::HoldsNul(const FileBuffer& buffer) {
  return std::memchr(buffer.data.get(), '\0', buffer.size) != nullptr;
}

bool AsfReader::NulFailure() {
  return Fail(kHierarchyText, "the file holds NUL bytes, so it is no text file",
              site::kAsfHierarchy, 0);
}

bool AsfReader::KeywordFailure(const FileBuffer& buffer, std::size_t section,
                               const std::array<std::string_view, 5>& keywords) {
  if (buffer.size == 0) return Fail(kHierarchyText, "the file is empty", site::kAsfHierarchy, 0);
  if (HoldsNul(buffer)) return NulFailure();
  const std::string_view missing = kSectionKeywords[section];
  const std::string_view previous = section > 0 ? keywords[section - 1] : std::string_view{};
  // Where the missing keyword stands, if anywhere (then before the keyword
  // found last), and the first later keyword after the one found last.
  std::string_view earlier, later, laterKeyword;
  LineCutter cutter(buffer.data.get(), buffer.size);
  for (std::span<char> raw; cutter.Next(raw);) {
    const std::string_view line = NormaliseLine(raw);
    if (!IsDataLine(line)) continue;
    if (earlier.empty() && Contains(line, missing)) earlier = line;
    if (later.empty() && (previous.empty() || line.data() > previous.data())) {
      for (std::size_t k = section + 1; k < kSectionKeywords.size(); ++k) {
        if (Contains(line, kSectionKeywords[k])) {
          later = line;
          laterKeyword = kSectionKeywords[k];
          break;
        }
      }
    }
  }
  // Lines that end in CR alone are one long line here.
  const char* const data = buffer.data.get();
  const bool crOnly = std::memchr(data, '\n', buffer.size) == nullptr &&
                      std::memchr(data, '\r', buffer.size) != nullptr;
  const std::string crNote =
      crOnly ? "; the lines of the file end in CR alone, which is no line end here" : "";
  if (!earlier.empty() && !previous.empty()) {
    return Fail(kHierarchyText,
                JoinText("the keyword ", Quoted(kSectionKeywords[section - 1]), " comes after ",
                         Quoted(missing), " (line ", std::to_string(text_.LineOf(earlier)),
                         "), but ", kKeywordOrder, crNote),
                site::kAsfHierarchy, previous);
  }
  if (!later.empty()) {
    return Fail(kHierarchyText,
                JoinText("the keyword ", Quoted(missing), " is missing before ",
                         Quoted(laterKeyword), "; ", kKeywordOrder, crNote),
                site::kAsfHierarchy, later);
  }
  return Fail(kHierarchyText,
              JoinText("the keyword ", Quoted(missing), " is missing; ", kKeywordOrder, crNote),
              site::kAsfHierarchy, text_.LastLine());
}

bool AsfReader::RangeFailure(const Bone& bone, bool length, bool direction, bool vector) {
  const std::string name = WrittenName(bone);
  const std::string beyond = ", beyond the number range";
  if (bone.isRoot) {
    return Fail(kNumberText,
                JoinText("the root has ", Quoted(Written(rootLines_.direction)), beyond),
                site::kAsfOutOfRange, rootLines_.direction, name);
  }
  BlockLines where;
  FindBoneBlock(bonedata_, bone.name, where);
  std::string_view line = where.axis;
  std::string what = Quoted(Written(where.axis));
  if (!length) {
    line = where.length;
    what = Quoted(Written(where.length));
  } else if (!direction) {
    line = where.direction;
    what = Quoted(Written(where.direction));
  } else if (!vector) {
    line = where.length;
    return Fail(
        kNumberText,
        JoinText("bone ", name, " has ", Quoted(Written(where.direction)), " and ",
                 Quoted(Written(where.length)), ", whose product is beyond the number range"),
        site::kAsfOutOfRange, line, name);
  }
  return Fail(kNumberText, JoinText("bone ", name, " has ", what, beyond), site::kAsfOutOfRange,
              line, name);
}

bool AsfReader::ChannelsFailure(const Bone& root, const BlockLines& where,
                                std::string_view keyword) {
  constexpr std::string_view kNeeds = "it needs six, each one of tx, ty, tz, rx, ry, rz";
  if (where.dofLines.empty()) {
    return Fail(kRootText, JoinText("the root has no order line; ", kNeeds), site::kAsfRootChannels,
                keyword, "root");
  }
  std::string names;
  for (const std::string_view line : where.dofLines) {
    std::string_view rest = line;
    NextToken(rest, ' ');
    while (!rest.empty()) {
      if (!names.empty()) names += ' ';
      names += Written(NextToken(rest, ' '));
    }
  }
  return Fail(kRootText,
              JoinText("the root order has ", std::to_string(root.dofs.size()), " channels (",
                       names, "), but ", kNeeds),
              site::kAsfRootChannels, where.dofLines.back(), "root");
}

bool AsfReader::FrameFailure(const LineList& lines, std::string_view keyword) {
  if (lines.empty()) {
    return Fail(kHierarchyText, "the hierarchy is empty; it needs \"begin\", its lines and \"end\"",
                site::kAsfHierarchy, keyword.empty() ? text_.LastLine() : text_.LineOf(keyword));
  }
  if (lines.front() != "begin") {
    return Fail(kHierarchyText,
                JoinText("the hierarchy starts with ", Quoted(Written(lines.front())),
                         " instead of \"begin\""),
                site::kAsfHierarchy, lines.front());
  }
  for (std::size_t i = 1; i + 1 < lines.size(); ++i) {
    if (lines[i] == "end") {
      return Fail(
          kHierarchyText,
          JoinText("text follows the hierarchy's \"end\" (line ",
                   std::to_string(text_.LineOf(lines[i])), "): ", Quoted(Written(lines[i + 1]))),
          site::kAsfHierarchy, lines[i + 1]);
    }
  }
  return Fail(
      kHierarchyText,
      JoinText("the hierarchy ends with ", Quoted(Written(lines.back())), " instead of \"end\""),
      site::kAsfHierarchy, lines.back());
}

bool AsfReader::UnattachedFailure(std::string_view line) {
  std::string_view rest = line;
  const std::string parent = Written(NextToken(rest, ' '));
  const std::string child = Written(FirstToken(rest));
  return Fail(kHierarchyText,
              JoinText("the hierarchy attaches ", child, " to ", parent, ", but ", parent,
                       " is never attached"),
              site::kAsfHierarchy, line, child);
}

bool AsfReader::NoSuchChild(std::string_view line, std::string_view child,
                            std::string_view parent) {
  const std::string written = Written(child);
  return Fail(kHierarchyText,
              JoinText("the hierarchy attaches ", written, " to ", Written(parent),
                       ", but \":bonedata\" has no bone ", written),
              site::kAsfHierarchy, line, written);
}

}  // namespace pellwick::asf_detail
