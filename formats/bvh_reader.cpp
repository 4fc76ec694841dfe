#include "formats/bvh_reader.h"

#include <limits>
#include <new>

#include "support/error_report.h"
#include "support/number_read.h"
#include "support/text_file.h"

namespace pellwick {
namespace {

struct Token {
  std::string_view text;
  int line;
};

BvhParseResult Fail(int line, std::string description) {
  return {false, line, std::move(description)};
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// Splits text into lines (LF ends a line; a CR before it is a blank).
std::vector<std::string_view> SplitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) {
      lines.push_back(text.substr(start));
      break;
    }
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

void AppendTokens(std::string_view line, int lineNumber, std::vector<Token>& tokens) {
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && IsBlank(line[i])) ++i;
    const std::size_t start = i;
    while (i < line.size() && !IsBlank(line[i])) ++i;
    if (i > start) tokens.push_back({line.substr(start, i - start), lineNumber});
  }
}

// A whole token that reads as a finite decimal number.
bool ReadNumber(std::string_view token, double& value) {
  if (token.empty()) return false;
  const NumberParse parse = ParseLeadingDouble(token.data(), token.data() + token.size());
  if (!parse.found || !parse.finite || parse.end != token.data() + token.size()) return false;
  value = parse.value;
  return true;
}

bool ChannelFromName(std::string_view name, BvhChannel& channel) {
  static constexpr std::string_view kNames[6] = {"Xposition", "Yposition", "Zposition",
                                                 "Xrotation", "Yrotation", "Zrotation"};
  for (int i = 0; i < 6; ++i) {
    if (name == kNames[i]) {
      channel = static_cast<BvhChannel>(i);
      return true;
    }
  }
  return false;
}

std::string Quoted(std::string_view text) {
  std::string quoted(1, '"');
  quoted += text;
  quoted += '"';
  return quoted;
}

// The HIERARCHY section, from the token after "HIERARCHY" up to "MOTION".
class HierarchyParser {
 public:
  HierarchyParser(const std::vector<Token>& tokens, BvhDocument& document)
      : tokens_(tokens), document_(document) {}

  BvhParseResult Parse() {
    if (!At("ROOT")) return Expected("ROOT");
    // Each open block: the joint index; -2 marks nothing open yet.
    std::vector<int> open;
    bool rootDone = false;
    while (pos_ < tokens_.size()) {
      const Token& t = tokens_[pos_];
      if (t.text == "ROOT" || t.text == "JOINT" || t.text == "End") {
        if (t.text == "ROOT" && (rootDone || !open.empty())) {
          return Fail(t.line, "a second ROOT; only one skeleton is supported");
        }
        if (t.text != "ROOT" && open.empty()) {
          return Fail(t.line, Quoted(t.text) + " outside the ROOT block");
        }
        if (!open.empty() && document_.joints[static_cast<std::size_t>(open.back())].isEndSite) {
          return Fail(t.line, "an End Site block cannot hold joints");
        }
        BvhJoint joint;
        joint.line = t.line;
        joint.parent = open.empty() ? -1 : open.back();
        ++pos_;
        if (t.text == "End") {
          if (!At("Site")) return Expected("Site after End");
          ++pos_;
          joint.isEndSite = true;
          joint.name = "End Site";
        } else {
          if (pos_ >= tokens_.size() || tokens_[pos_].line != t.line) {
            return Fail(t.line, Quoted(t.text) + " without a name");
          }
          joint.name = std::string(tokens_[pos_++].text);
        }
        if (!At("{")) return Expected("{");
        ++pos_;
        if (BvhParseResult r = ParseOffset(joint); !r) return r;
        if (!joint.isEndSite) {
          if (BvhParseResult r = ParseChannels(joint); !r) return r;
        }
        open.push_back(static_cast<int>(document_.joints.size()));
        document_.joints.push_back(std::move(joint));
        if (open.size() == 1) rootDone = true;
      } else if (t.text == "}") {
        if (open.empty()) return Fail(t.line, "a \"}\" without an open block");
        open.pop_back();
        ++pos_;
      } else {
        return Fail(t.line, "unexpected " + Quoted(t.text) + " in the hierarchy");
      }
    }
    if (!open.empty()) {
      const BvhJoint& joint = document_.joints[static_cast<std::size_t>(open.back())];
      return Fail(joint.line, "the block of " + Quoted(joint.name) + " is not closed");
    }
    return {};
  }

  int LastLine() const { return tokens_.empty() ? 0 : tokens_.back().line; }

 private:
  bool At(std::string_view text) const {
    return pos_ < tokens_.size() && tokens_[pos_].text == text;
  }

  int Line() const { return pos_ < tokens_.size() ? tokens_[pos_].line : LastLine(); }

  BvhParseResult Expected(std::string_view what) const {
    if (pos_ >= tokens_.size())
      return Fail(LastLine(), "expected " + std::string(what) + " before MOTION");
    return Fail(Line(), "expected " + std::string(what) + ", found " + Quoted(tokens_[pos_].text));
  }

  BvhParseResult ParseOffset(BvhJoint& joint) {
    if (!At("OFFSET")) return Expected("OFFSET");
    const int line = tokens_[pos_++].line;
    for (int i = 0; i < 3; ++i) {
      if (pos_ >= tokens_.size() || tokens_[pos_].line != line) {
        return Fail(line, "OFFSET needs three numbers");
      }
      double value;
      if (!ReadNumber(tokens_[pos_].text, value)) {
        return Fail(line, "OFFSET value " + Quoted(tokens_[pos_].text) + " is not a number");
      }
      joint.offset[i] = value;
      ++pos_;
    }
    if (pos_ < tokens_.size() && tokens_[pos_].line == line) {
      return Fail(line, "OFFSET has more than three numbers");
    }
    return {};
  }

  BvhParseResult ParseChannels(BvhJoint& joint) {
    if (!At("CHANNELS")) return Expected("CHANNELS");
    const int line = tokens_[pos_++].line;
    double count;
    if (pos_ >= tokens_.size() || tokens_[pos_].line != line ||
        !ReadNumber(tokens_[pos_].text, count) || count < 0 || count > 6 ||
        count != static_cast<int>(count)) {
      return Fail(line, "CHANNELS needs a count from 0 to 6");
    }
    ++pos_;
    joint.firstValue = document_.channelCount;
    for (int i = 0; i < static_cast<int>(count); ++i) {
      BvhChannel channel;
      if (pos_ >= tokens_.size() || tokens_[pos_].line != line) {
        return Fail(line, "CHANNELS lists fewer names than its count");
      }
      if (!ChannelFromName(tokens_[pos_].text, channel)) {
        return Fail(line, "unknown channel " + Quoted(tokens_[pos_].text));
      }
      joint.channels.push_back(channel);
      ++pos_;
    }
    if (pos_ < tokens_.size() && tokens_[pos_].line == line) {
      return Fail(line, "CHANNELS lists more names than its count");
    }
    document_.channelCount += static_cast<int>(count);
    return {};
  }

  const std::vector<Token>& tokens_;
  BvhDocument& document_;
  std::size_t pos_ = 0;
};

// Reads "KEY value" where the key is one or two words, on line `line`.
bool ReadKeyLine(std::string_view line, std::string_view key, double& value) {
  std::vector<Token> tokens;
  AppendTokens(line, 0, tokens);
  std::vector<Token> keyTokens;
  AppendTokens(key, 0, keyTokens);
  if (tokens.size() != keyTokens.size() + 1) return false;
  for (std::size_t i = 0; i < keyTokens.size(); ++i) {
    if (tokens[i].text != keyTokens[i].text) return false;
  }
  return ReadNumber(tokens.back().text, value);
}

}  // namespace

BvhParseResult ParseBvh(std::string_view text, BvhDocument& document) {
  document = BvhDocument();
  const std::vector<std::string_view> lines = SplitLines(text);

  // Hierarchy tokens up to the MOTION line.
  std::size_t index = 0;
  auto skipEmpty = [&] {
    while (index < lines.size()) {
      std::vector<Token> probe;
      AppendTokens(lines[index], 0, probe);
      if (!probe.empty()) break;
      ++index;
    }
  };
  skipEmpty();
  {
    std::vector<Token> first;
    if (index < lines.size()) AppendTokens(lines[index], 0, first);
    if (first.size() != 1 || first[0].text != "HIERARCHY") {
      return Fail(index < lines.size() ? static_cast<int>(index) + 1 : 0,
                  "the file does not start with HIERARCHY");
    }
    ++index;
  }
  std::vector<Token> tokens;
  bool motion = false;
  for (; index < lines.size(); ++index) {
    std::vector<Token> lineTokens;
    AppendTokens(lines[index], static_cast<int>(index) + 1, lineTokens);
    if (lineTokens.size() == 1 && lineTokens[0].text == "MOTION") {
      motion = true;
      ++index;
      break;
    }
    tokens.insert(tokens.end(), lineTokens.begin(), lineTokens.end());
  }
  if (!motion) return Fail(0, "no MOTION section");
  if (tokens.empty()) return Fail(static_cast<int>(index), "the hierarchy holds no ROOT");
  HierarchyParser hierarchy(tokens, document);
  if (BvhParseResult r = hierarchy.Parse(); !r) return r;

  skipEmpty();
  double frames;
  if (index >= lines.size() || !ReadKeyLine(lines[index], "Frames:", frames) || frames < 0 ||
      frames != static_cast<double>(static_cast<long long>(frames)) ||
      frames > std::numeric_limits<int>::max()) {
    return Fail(static_cast<int>(index) + 1, "expected \"Frames: N\" after MOTION");
  }
  ++index;
  skipEmpty();
  if (index >= lines.size() || !ReadKeyLine(lines[index], "Frame Time:", document.frameTime)) {
    return Fail(static_cast<int>(index) + 1, "expected \"Frame Time: T\" after the frame count");
  }
  ++index;
  document.frameCount = static_cast<int>(frames);
  const std::size_t width = static_cast<std::size_t>(document.channelCount);

  // Frame lines: an upper bound on what the file can hold keeps a damaged
  // count from reserving absurd memory.
  const std::size_t remaining = lines.size() - index;
  if (static_cast<std::size_t>(document.frameCount) > remaining) {
    return Fail(static_cast<int>(lines.size()), "the file ends after " + std::to_string(remaining) +
                                                    " of " + std::to_string(document.frameCount) +
                                                    " frame lines");
  }
  document.values.reserve(static_cast<std::size_t>(document.frameCount) * width);
  std::vector<Token> lineTokens;
  int framesRead = 0;
  for (; index < lines.size(); ++index) {
    const int lineNumber = static_cast<int>(index) + 1;
    lineTokens.clear();
    AppendTokens(lines[index], lineNumber, lineTokens);
    if (lineTokens.empty() && width > 0) continue;
    if (framesRead == document.frameCount) {
      return Fail(lineNumber, "more frame lines than \"Frames: " +
                                  std::to_string(document.frameCount) + "\" says");
    }
    if (lineTokens.size() != width) {
      return Fail(lineNumber, "a frame line with " + std::to_string(lineTokens.size()) +
                                  " numbers; the hierarchy declares " + std::to_string(width) +
                                  " channels");
    }
    for (const Token& t : lineTokens) {
      double value;
      if (!ReadNumber(t.text, value)) return Fail(lineNumber, Quoted(t.text) + " is not a number");
      document.values.push_back(value);
    }
    ++framesRead;
  }
  if (framesRead != document.frameCount) {
    return Fail(static_cast<int>(lines.size()),
                "the file ends after " + std::to_string(framesRead) + " of " +
                    std::to_string(document.frameCount) + " frame lines");
  }
  return {};
}

BvhParseResult ReadBvhFile(const std::string& path, BvhDocument& document) {
  FileBuffer buffer;
  std::string message;
  {
    // The loader reports through the message sink; the result carries the
    // reason instead.
    ScopedMessageSink quiet([&message](const std::string& text) { message += text; });
    if (!LoadTextFile(path, buffer)) return Fail(0, "cannot read " + path);
  }
  try {
    return ParseBvh(std::string_view(buffer.data.get(), buffer.size), document);
  } catch (const std::bad_alloc&) {
    return Fail(0, "not enough memory to read " + path);
  }
}

}  // namespace pellwick
