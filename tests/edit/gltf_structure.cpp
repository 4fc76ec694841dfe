/*
 * Reads a glTF 2.0 file back into a JSON tree and raw buffer bytes, checks it and computes where
 * its nodes stand. Either reader, for the binary container or for the text form, fills a GltfFile
 * through the same recursive-descent parser. The check and the position solver then take that
 * GltfFile and fetch accessor data through one shared decoder that turns stored components into
 * doubles. The solver follows parent links without testing them, so it needs a file whose node
 * tree has passed the check. Problems are gathered as text in a list, but an array index out of
 * range throws std::out_of_range instead.
 */
#include "gltf_structure.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <set>

namespace pellwick::gltf_test {
namespace {

// Recursive descent over one text with a single cursor, at_, that moves forward and is not rewound
// on failure. The text is held by reference, so the string must outlive the parser.
class Parser {
 public:
  explicit Parser(const std::string& text) : text_(text) {}

  // Succeeds when one value and its trailing blanks use up the whole text, so "1 2" is refused. On
  // failure at_ still stands where parsing stopped, which gives the byte in the message.
  bool Document(Json& out, std::string& problem) {
    const bool ok = Value(out, 0) && (Blanks(), at_ == text_.size());
    if (!ok) problem = "bad JSON at byte " + std::to_string(at_);
    return ok;
  }

 private:
  void Blanks() {
    while (at_ < text_.size() &&
           (text_[at_] == ' ' || text_[at_] == '\t' || text_[at_] == '\n' || text_[at_] == '\r')) {
      ++at_;
    }
  }
  // Skips blanks first, and keeps them skipped even when c is not there. That lets the callers
  // test for ',' and then for a closing bracket without handling blanks themselves.
  bool Eat(char c) {
    Blanks();
    if (at_ < text_.size() && text_[at_] == c) {
      ++at_;
      return true;
    }
    return false;
  }
  // Leaves the cursor alone on a mismatch, so Value can try one literal after another from the
  // same place.
  bool Word(const char* word) {
    const std::size_t n = std::strlen(word);
    if (text_.compare(at_, n, word) != 0) return false;
    at_ += n;
    return true;
  }
  bool String(std::string& out) {
    if (!Eat('"')) return false;
    while (at_ < text_.size() && text_[at_] != '"') {
      const auto c = static_cast<unsigned char>(text_[at_++]);
      // JSON allows control characters in a string in escaped form, so a raw one ends the parse.
      if (c < 0x20) return false;
      if (c != '\\') {
        out += static_cast<char>(c);
        continue;
      }
      if (at_ >= text_.size()) return false;
      const char e = text_[at_++];
      if (e == 'u') {
        // The four digits must be present before substr takes them, as it would silently return
        // fewer at the end of the text.
        if (at_ + 4 > text_.size()) return false;
        const unsigned code = static_cast<unsigned>(std::stoul(text_.substr(at_, 4), nullptr, 16));
        at_ += 4;
        if (code < 0x80) {
          out += static_cast<char>(code);
        } else if (code < 0x800) {
          out += static_cast<char>(0xC0 | code >> 6);
          out += static_cast<char>(0x80 | (code & 0x3F));
        } else {
          out += static_cast<char>(0xE0 | code >> 12);
          out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
          out += static_cast<char>(0x80 | (code & 0x3F));
        }
      } else {
        // The two strings run in parallel: the place of the escape letter in the first picks the
        // character from the second. For \n, 'n' is at index 5 and to[5] is the line feed. A
        // letter added to one needs its partner at the same index in the other.
        const std::string from = "\"\\/bfnrt";
        const std::string to = "\"\\/\b\f\n\r\t";
        const std::size_t k = from.find(e);
        if (k == std::string::npos) return false;
        out += to[k];
      }
    }
    return Eat('"');
  }
  // Fills out according to the first character after blanks. The callers pass a fresh Json, since
  // parts are appended to it and null leaves kind untouched. On failure out may hold a partly read
  // value.
  bool Value(Json& out, int depth) {
    // Bounds the recursion, so deeply nested input fails instead of exhausting the stack. The
    // outermost value has depth 0, and a value at depth 65 is refused.
    if (depth > 64) return false;
    Blanks();
    if (at_ >= text_.size()) return false;
    const char c = text_[at_];
    if (c == '{') {
      ++at_;
      out.kind = Json::kObject;
      // The empty object is taken here because the loop below demands a key first, which also
      // makes a trailing comma an error.
      if (Eat('}')) return true;
      do {
        std::string key;
        Blanks();
        if (!String(key) || !Eat(':')) return false;
        if (out.members.count(key) != 0) return false;  // glTF keys are unique
        if (!Value(out.members[key], depth + 1)) return false;
      } while (Eat(','));
      return Eat('}');
    }
    if (c == '[') {
      ++at_;
      out.kind = Json::kArray;
      if (Eat(']')) return true;
      do {
        // The element is added first and parsed in place. Nested calls add to the items of that
        // element and not to this vector, so the reference from back() stays valid.
        out.items.emplace_back();
        if (!Value(out.items.back(), depth + 1)) return false;
      } while (Eat(','));
      return Eat(']');
    }
    if (c == '"') {
      out.kind = Json::kString;
      return String(out.text);
    }
    if (Word("true") || Word("false")) {
      out.kind = Json::kBool;
      // Both words end in 'e', so the letter before it tells them apart: 'u' in true, 's' in
      // false.
      out.boolean = text_[at_ - 1] == 'e' && text_[at_ - 2] == 'u';
      return true;
    }
    if (Word("null")) return true;
    // A number by JSON's grammar, read by strtod in the "C" locale the tests run in.
    const std::size_t start = at_;
    if (text_[at_] == '-') ++at_;
    // Demanding a digit here refuses "-", "+1" and ".5", and also any other character that starts
    // no value.
    if (at_ >= text_.size() || !std::isdigit(static_cast<unsigned char>(text_[at_]))) return false;
    // A zero followed by another digit, as in 01, is no JSON number, though strtod would read it.
    if (text_[at_] == '0' && at_ + 1 < text_.size() &&
        std::isdigit(static_cast<unsigned char>(text_[at_ + 1]))) {
      return false;
    }
    // Takes the longest run of characters that can occur in a number without checking their order.
    // The test at the end does that: for "1-2" strtod stops at the '-', short of the end, and the
    // value is refused.
    while (at_ < text_.size() && (std::isdigit(static_cast<unsigned char>(text_[at_])) ||
                                  std::strchr(".eE+-", text_[at_]) != nullptr)) {
      ++at_;
    }
    out.kind = Json::kNumber;
    const std::string number = text_.substr(start, at_ - start);
    char* end = nullptr;
    out.number = std::strtod(number.c_str(), &end);
    return end == number.c_str() + number.size();
  }

  const std::string& text_;
  std::size_t at_ = 0;
};

// Assembles four bytes as little-endian, from the highest down, so the result does not depend on
// the byte order of the host. The caller must make sure that at + 4 is within bytes.
std::uint32_t Word32(const std::string& bytes, std::size_t at) {
  std::uint32_t word = 0;
  for (int i = 3; i >= 0; --i) {
    word = word << 8 | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
  }
  return word;
}

// Copies the bit pattern with memcpy, since reading the integer through a float pointer would
// break the aliasing rules.
float FloatAt(const std::string& bytes, std::size_t at) {
  const std::uint32_t word = Word32(bytes, at);
  float value = 0.0f;
  std::memcpy(&value, &word, 4);
  return value;
}

// Bytes per component, with 0 for an unknown code, which the callers use as the sign of a bad
// accessor.
int ComponentSize(int type) {
  switch (type) {
    case 5120:
    case 5121: return 1;
    case 5122:
    case 5123: return 2;
    case 5125:
    case 5126: return 4;
    default: return 0;
  }
}

int Components(const std::string& type) {
  const std::map<std::string, int> counts = {{"SCALAR", 1}, {"VEC2", 2}, {"VEC3", 3}, {"VEC4", 4},
                                             {"MAT2", 4},   {"MAT3", 9}, {"MAT4", 16}};
  const auto found = counts.find(type);
  return found == counts.end() ? 0 : found->second;
}

// The values of an accessor as doubles, element by element (empty when it
// does not fit its view).
std::vector<double> Values(const GltfFile& file, int index) {
  const Json& accessor = file.json["accessors"][static_cast<std::size_t>(index)];
  const Json& view =
      file.json["bufferViews"][static_cast<std::size_t>(accessor["bufferView"].Int())];
  const int type = accessor["componentType"].Int();
  const int size = ComponentSize(type);
  // Counts single numbers and not elements: 10 elements of VEC3 give 30 values.
  const auto n =
      static_cast<std::size_t>(accessor["count"].Int() * Components(accessor["type"].text));
  const std::size_t start =
      static_cast<std::size_t>(view.Has("byteOffset") ? view["byteOffset"].Int() : 0) +
      static_cast<std::size_t>(accessor.Has("byteOffset") ? accessor["byteOffset"].Int() : 0);
  std::vector<double> values;
  // This compares with the whole buffer and guards the unchecked reads below. Validate compares
  // the accessor with the length of its view.
  if (size == 0 || start + n * static_cast<std::size_t>(size) > file.bin.size()) return values;
  for (std::size_t i = 0; i < n; ++i) {
    // Components are read as tightly packed, one directly after the other.
    const std::size_t at = start + i * static_cast<std::size_t>(size);
    switch (type) {
      case 5126: values.push_back(FloatAt(file.bin, at)); break;
      case 5125: values.push_back(Word32(file.bin, at)); break;
      case 5123:
        // Little-endian again: the bytes 0x34 0x12 give 0x1234. The casts to unsigned char keep a
        // byte of 0x80 or more from being sign-extended.
        values.push_back(static_cast<unsigned char>(file.bin[at]) |
                         static_cast<unsigned char>(file.bin[at + 1]) << 8);
        break;
      default: values.push_back(static_cast<unsigned char>(file.bin[at])); break;
    }
  }
  return values;
}

using Vec = std::array<double, 3>;
using Quat = std::array<double, 4>;  // x, y, z, w

// Builds the rotation matrix of q and applies it to v, which is right for a unit quaternion only.
// With q = (0, 0, sqrt(0.5), sqrt(0.5)), a quarter turn about z, (1, 0, 0) goes to (0, 1, 0).
Vec Rotate(const Quat& q, const Vec& v) {
  const double x = q[0], y = q[1], z = q[2], w = q[3];
  const double m[3][3] = {{1 - 2 * (y * y + z * z), 2 * (x * y - w * z), 2 * (x * z + w * y)},
                          {2 * (x * y + w * z), 1 - 2 * (x * x + z * z), 2 * (y * z - w * x)},
                          {2 * (x * z - w * y), 2 * (y * z + w * x), 1 - 2 * (x * x + y * y)}};
  return {m[0][0] * v[0] + m[0][1] * v[1] + m[0][2] * v[2],
          m[1][0] * v[0] + m[1][1] * v[1] + m[1][2] * v[2],
          m[2][0] * v[0] + m[2][1] * v[1] + m[2][2] * v[2]};
}

// The Hamilton product a * b, which turns by b first and then by a. The order matters: a parent's
// rotation belongs on the left.
Quat Multiply(const Quat& a, const Quat& b) {
  return {a[3] * b[0] + a[0] * b[3] + a[1] * b[2] - a[2] * b[1],
          a[3] * b[1] - a[0] * b[2] + a[1] * b[3] + a[2] * b[0],
          a[3] * b[2] + a[0] * b[1] - a[1] * b[0] + a[2] * b[3],
          a[3] * b[3] - a[0] * b[0] - a[1] * b[1] - a[2] * b[2]};
}

}  // namespace

// A missing key gives a shared null value, so lookups can be chained and end in an empty text or
// 0. Code that must tell a missing key from a zero has to ask Has. The index overload throws
// instead.
const Json& Json::operator[](const std::string& key) const {
  static const Json kNone;
  const auto found = members.find(key);
  return found == members.end() ? kNone : found->second;
}

bool ParseJson(const std::string& text, Json& out, std::string& problem) {
  // Clears what an earlier parse left, as the parser adds to members and items.
  out = {};
  return Parser(text).Document(out, problem);
}

// Goes on after a problem where the later lengths can still be followed and returns early where
// they cannot. The result concerns this call alone: entries already in problems do not make it
// false.
bool ReadGlb(const std::string& bytes, GltfFile& file, std::vector<std::string>& problems) {
  const std::size_t before = problems.size();
  // The size test comes first because Word32 does no bounds check. 28 bytes are a 12-byte header
  // and two chunk headers of 8.
  if (bytes.size() < 28 || Word32(bytes, 0) != 0x46546C67u || Word32(bytes, 4) != 2) {
    problems.push_back("no glTF 2 header");
    return false;
  }
  if (Word32(bytes, 8) != bytes.size()) problems.push_back("header length is not the file's");
  const std::uint32_t jsonLength = Word32(bytes, 12);
  if (Word32(bytes, 16) != 0x4E4F534Au) problems.push_back("first chunk is not JSON");
  // The length is widened before the addition, so that with a 64-bit size_t a huge value cannot
  // wrap round and pass.
  if (jsonLength % 4 != 0 || 20 + std::size_t{jsonLength} > bytes.size()) {
    problems.push_back("JSON chunk misaligned or past the end");
    return false;
  }
  const std::string json = bytes.substr(20, jsonLength);
  std::string problem;
  if (!ParseJson(json, file.json, problem)) problems.push_back(problem);
  const std::size_t binAt = 20 + jsonLength;
  // A file that ends with its JSON chunk is accepted, and file.bin stays as the caller passed it.
  if (binAt == bytes.size()) return problems.size() == before;
  if (binAt + 8 > bytes.size()) {
    problems.push_back("BIN chunk header past the end");
    return false;
  }
  const std::uint32_t binLength = Word32(bytes, binAt);
  if (Word32(bytes, binAt + 4) != 0x004E4942u) problems.push_back("second chunk is not BIN");
  // The chunk has to end exactly where the file does. When it does not, the bytes are still taken,
  // cut by substr at the end of the file, so later checks have data to work on.
  if (binLength % 4 != 0 || binAt + 8 + binLength != bytes.size()) {
    problems.push_back("BIN chunk misaligned or not at the end");
  }
  file.bin = bytes.substr(binAt + 8, binLength);
  return problems.size() == before;
}

// The result is true only if problems is empty at the end, so unlike with ReadGlb an entry from
// before the call makes it false.
bool ReadGltfText(const std::string& text, GltfFile& file, std::vector<std::string>& problems) {
  std::string problem;
  if (!ParseJson(text, file.json, problem)) {
    problems.push_back(problem);
    return false;
  }
  const std::string prefix = "data:application/octet-stream;base64,";
  const std::string& uri = file.json["buffers"][0]["uri"].text;
  if (uri.compare(0, prefix.size(), prefix) != 0) {
    problems.push_back("buffer is not a base64 data: URI");
    return false;
  }
  const std::string digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  // word collects six bits per digit and bits counts those not yet written out. For "Zg==", 25 and
  // 32 give 1632 with 12 bits; shifting right by 4 yields 102, 'f', and the 4 bits left over are
  // dropped. Older bits fall off the top of the unsigned word harmlessly.
  unsigned word = 0;
  int bits = 0;
  file.bin.clear();
  const std::string data = uri.substr(prefix.size());
  if (data.size() % 4 != 0) problems.push_back("base64 length not a multiple of 4");
  for (std::size_t i = 0; i < data.size(); ++i) {
    if (data[i] == '=') {
      // Padding may begin at one of the last two characters only: in 8 characters, '=' at index 6
      // is accepted and at index 5 is not.
      if (i + 2 < data.size()) problems.push_back("base64 padding inside");
      break;
    }
    const std::size_t k = digits.find(data[i]);
    if (k == std::string::npos) {
      problems.push_back("not a base64 digit");
      return false;
    }
    word = word << 6 | static_cast<unsigned>(k);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      file.bin += static_cast<char>((word >> bits) & 0xFFu);
    }
  }
  return problems.empty();
}

// Works from the buffer outwards: views, accessors, nodes, skin, animations, meshes. Later parts
// use accessors and nodes by index.
std::vector<std::string> Validate(const GltfFile& file) {
  std::vector<std::string> problems;
  const auto fail = [&](const std::string& what) { problems.push_back(what); };
  const Json& json = file.json;
  if (json["asset"]["version"].text != "2.0") fail("asset.version is not 2.0");
  // The views and accessors below are measured against buffer 0, so the check stops here without
  // exactly one buffer.
  if (json["buffers"].Size() != 1) return {"not one buffer"};
  const auto bufferLength = static_cast<std::size_t>(json["buffers"][0]["byteLength"].number);
  // Up to three bytes of padding may follow the buffer: a byteLength of 10 fits 12 bytes but not
  // 14. The first comparison keeps the unsigned subtraction from wrapping.
  if (bufferLength > file.bin.size() || file.bin.size() - bufferLength >= 4) {
    fail("buffer byteLength " + std::to_string(bufferLength) + " against " +
         std::to_string(file.bin.size()) + " bytes");
  }
  const Json& views = json["bufferViews"];
  for (std::size_t v = 0; v < views.Size(); ++v) {
    const Json& view = views[v];
    const double offset = view.Has("byteOffset") ? view["byteOffset"].number : 0.0;
    if (view["buffer"].Int() != 0) fail("view on no buffer");
    if (offset + view["byteLength"].number > static_cast<double>(bufferLength))
      fail("view past the buffer");
    if (std::fmod(offset, 4.0) != 0.0) fail("view " + std::to_string(v) + " not 4-byte aligned");
    if (!(view["byteLength"].number >= 1)) fail("empty view");
  }
  const Json& accessors = json["accessors"];
  for (std::size_t a = 0; a < accessors.Size(); ++a) {
    const Json& accessor = accessors[a];
    const std::string name = "accessor " + std::to_string(a);
    const int size = ComponentSize(accessor["componentType"].Int());
    const int components = Components(accessor["type"].text);
    const int viewIndex = accessor["bufferView"].Int();
    // Skipping the accessor here keeps a zero size out of the fmod below.
    if (size == 0 || components == 0) {
      fail(name + ": bad componentType or type");
      continue;
    }
    // Must come before Values, which indexes the view without a test of its own.
    if (viewIndex < 0 || static_cast<std::size_t>(viewIndex) >= views.Size()) {
      fail(name + ": no view");
      continue;
    }
    const Json& view = views[static_cast<std::size_t>(viewIndex)];
    const double offset = accessor.Has("byteOffset") ? accessor["byteOffset"].number : 0.0;
    const double count = accessor["count"].number;
    if (!(count >= 1)) fail(name + ": count below 1");
    if (std::fmod(offset, size) != 0.0) fail(name + ": offset not aligned to its components");
    // Computed in double, so a huge count cannot overflow. Ten float VEC3 elements need 10 * 4 * 3
    // = 120 bytes.
    if (offset + count * size * components > view["byteLength"].number)
      fail(name + ": past its view");
    const std::vector<double> values = Values(file, static_cast<int>(a));
    // The bounds loop starts from the first element, so it needs at least one.
    if (values.empty()) continue;
    if (accessor.Has("min") != accessor.Has("max")) fail(name + ": min without max");
    if (!accessor.Has("min")) continue;
    if (accessor["min"].Size() != static_cast<std::size_t>(components) ||
        accessor["max"].Size() != static_cast<std::size_t>(components)) {
      fail(name + ": min or max of the wrong length");
      continue;
    }
    for (int c = 0; c < components; ++c) {
      double low = values[static_cast<std::size_t>(c)];
      double high = low;
      // Walks one component through the elements: for y of a VEC3 the indices are 1, 4, 7 and so
      // on.
      for (std::size_t i = static_cast<std::size_t>(c); i < values.size();
           i += static_cast<std::size_t>(components)) {
        low = std::min(low, values[i]);
        high = std::max(high, values[i]);
      }
      // The bounds as JSON readers take them: a double rounded to float.
      const auto asFloat = [](double v) { return static_cast<double>(static_cast<float>(v)); };
      if (asFloat(accessor["min"][static_cast<std::size_t>(c)].number) != low ||
          asFloat(accessor["max"][static_cast<std::size_t>(c)].number) != high) {
        fail(name + ": min or max is not the data's");
      }
    }
  }
  const Json& nodes = json["nodes"];
  // The parent of each node, or -1 for a root. It serves three checks: no child is shared, no
  // chain is a cycle, and the scene lists roots.
  std::vector<int> parentOf(nodes.Size(), -1);
  for (std::size_t n = 0; n < nodes.Size(); ++n) {
    for (const Json& child : nodes[n]["children"].items) {
      const int c = child.Int();
      // The range tests come first, as they guard the index into parentOf.
      if (c < 0 || static_cast<std::size_t>(c) >= nodes.Size() ||
          parentOf[static_cast<std::size_t>(c)] != -1) {
        fail("node " + std::to_string(n) + ": bad or shared child");
        continue;
      }
      parentOf[static_cast<std::size_t>(c)] = static_cast<int>(n);
    }
    if (nodes[n].Has("scale")) fail("a node has a scale");
  }
  for (std::size_t n = 0; n < nodes.Size(); ++n) {  // no cycles: every chain reaches a root
    // A chain without a repeat visits at most nodes.Size() nodes, so one step more proves a cycle:
    // with 3 nodes, the fourth step. The same limit ends the walk.
    std::size_t steps = 0;
    for (int at = static_cast<int>(n); at >= 0 && steps <= nodes.Size();
         at = parentOf[static_cast<std::size_t>(at)])
      ++steps;
    if (steps > nodes.Size()) fail("a cycle of nodes");
  }
  for (const Json& root :
       json["scenes"][static_cast<std::size_t>(json["scene"].Int())]["nodes"].items) {
    if (parentOf.at(static_cast<std::size_t>(root.Int())) != -1) fail("a scene node has a parent");
  }
  // At least one skin is needed here, and skin 0 is the one that the mesh check below uses as
  // well.
  const Json& skin = json["skins"][0];
  const Json& binds = accessors[static_cast<std::size_t>(skin["inverseBindMatrices"].Int())];
  if (binds["type"].text != "MAT4" || binds["componentType"].Int() != 5126 ||
      binds["count"].Int() != static_cast<int>(skin["joints"].Size())) {
    fail("inverse bind matrices do not match the skin's joints");
  }
  for (const Json& joint : skin["joints"].items) {
    if (joint.Int() < 0 || static_cast<std::size_t>(joint.Int()) >= nodes.Size())
      fail("skin joint is no node");
  }
  // Declared outside the loop over animations, so a pair of node and path may be used once in the
  // whole file.
  std::set<std::pair<int, std::string>> targets;
  for (const Json& animation : json["animations"].items) {
    for (const Json& channel : animation["channels"].items) {
      const int node = channel["target"]["node"].Int();
      const std::string& path = channel["target"]["path"].text;
      if (!targets.insert({node, path}).second) fail("two channels on one node and path");
      if (nodes[static_cast<std::size_t>(node)].Has("matrix"))
        fail("an animated node has a matrix");
      const Json& sampler =
          animation["samplers"][static_cast<std::size_t>(channel["sampler"].Int())];
      const int input = sampler["input"].Int();
      const int output = sampler["output"].Int();
      const Json& in = accessors[static_cast<std::size_t>(input)];
      const Json& out = accessors[static_cast<std::size_t>(output)];
      if (in["type"].text != "SCALAR" || in["componentType"].Int() != 5126 || !in.Has("min")) {
        fail("sampler input is not float scalars with bounds");
      }
      if (in["count"].Int() != out["count"].Int()) fail("sampler input and output counts differ");
      const std::vector<double> times = Values(file, input);
      if (times.empty() || times[0] != 0.0) fail("times do not start at 0");
      for (std::size_t i = 1; i < times.size(); ++i) {
        // Written as a negated comparison so that equal times fail too.
        if (!(times[i] > times[i - 1])) fail("times not strictly increasing");
      }
      const std::vector<double> keys = Values(file, output);
      if (path == "rotation") {
        if (out["type"].text != "VEC4" || out["componentType"].Int() != 5126)
          fail("rotation keys not float VEC4");
        for (std::size_t i = 0; i + 4 <= keys.size(); i += 4) {
          const double norm = std::sqrt(keys[i] * keys[i] + keys[i + 1] * keys[i + 1] +
                                        keys[i + 2] * keys[i + 2] + keys[i + 3] * keys[i + 3]);
          if (std::fabs(norm - 1.0) > 1e-6) fail("a rotation key is not a unit quaternion");
          if (i >= 4) {
            double dot = 0.0;
            for (std::size_t k = 0; k < 4; ++k) dot += keys[i + k] * keys[i - 4 + k];
            // q and -q are the same rotation, but interpolating between keys with a negative dot
            // product takes the longer arc. (0, 0, 0, 1) followed by (0, 0, 0, -1) gives -1 and is
            // reported.
            if (dot < 0.0) fail("a rotation key turns the long way from the one before");
          }
        }
      } else if (path == "translation") {
        if (out["type"].text != "VEC3" || out["componentType"].Int() != 5126)
          fail("translation keys not float VEC3");
      } else {
        fail("an animated path other than rotation or translation");
      }
    }
  }
  for (const Json& mesh : json["meshes"].items) {
    for (const Json& primitive : mesh["primitives"].items) {
      const Json& attributes = primitive["attributes"];
      const Json& position = accessors[static_cast<std::size_t>(attributes["POSITION"].Int())];
      if (position["type"].text != "VEC3" || !position.Has("min")) fail("POSITION without bounds");
      const int vertices = position["count"].Int();
      const std::vector<double> joints = Values(file, attributes["JOINTS_0"].Int());
      const std::vector<double> weights = Values(file, attributes["WEIGHTS_0"].Int());
      // Each vertex has four joints and four weights, so 10 vertices need 40 values in both lists.
      // Equal sizes also let the loop below index joints by the positions of weights.
      if (joints.size() != static_cast<std::size_t>(vertices) * 4 ||
          weights.size() != joints.size()) {
        fail("JOINTS_0 or WEIGHTS_0 does not match POSITION");
      }
      for (std::size_t i = 0; i + 4 <= weights.size(); i += 4) {
        if (std::fabs(weights[i] + weights[i + 1] + weights[i + 2] + weights[i + 3] - 1.0) > 2e-7)
          fail("weights do not sum to 1");
        for (std::size_t k = 0; k < 4; ++k) {
          // JOINTS_0 holds places in the skin's joint list and not node numbers, hence the
          // comparison with that list's size.
          if (joints[i + k] >= static_cast<double>(skin["joints"].Size()))
            fail("a vertex names no joint");
        }
      }
      const std::vector<double> indices = Values(file, primitive["indices"].Int());
      if (indices.size() % 3 != 0) fail("indices not whole triangles");
      for (const double index : indices) {
        if (index >= vertices) fail("an index past the vertices");
      }
    }
  }
  return problems;
}

// Starts from each node's own translation and rotation, replaces those that animation 0 drives
// with the keys of the frame, then composes down the tree. A cycle of nodes would make the
// recursion endless. Scales are not applied, and Validate reports a node that has one.
std::vector<std::array<double, 3>> WorldPositions(const GltfFile& file, int frame) {
  const Json& nodes = file.json["nodes"];
  const std::size_t n = nodes.Size();
  std::vector<Vec> translation(n);
  // A node without a rotation keeps the identity, and one without a translation keeps the zeros
  // that the vector starts with.
  std::vector<Quat> rotation(n, Quat{0, 0, 0, 1});
  std::vector<int> parent(n, -1);
  for (std::size_t i = 0; i < n; ++i) {
    for (std::size_t k = 0; k < 3 && nodes[i].Has("translation"); ++k)
      translation[i][k] = nodes[i]["translation"][k].number;
    for (std::size_t k = 0; k < 4 && nodes[i].Has("rotation"); ++k)
      rotation[i][k] = nodes[i]["rotation"][k].number;
    for (const Json& child : nodes[i]["children"].items)
      parent[static_cast<std::size_t>(child.Int())] = static_cast<int>(i);
  }
  // An animation with an empty channel list leaves the nodes' own values in place.
  for (const Json& channel : file.json["animations"][0]["channels"].items) {
    const Json& sampler =
        file.json["animations"][0]["samplers"][static_cast<std::size_t>(channel["sampler"].Int())];
    const std::vector<double> keys = Values(file, sampler["output"].Int());
    const auto node = static_cast<std::size_t>(channel["target"]["node"].Int());
    const auto f = static_cast<std::size_t>(frame);
    if (channel["target"]["path"].text == "rotation") {
      // Keys lie frame after frame, four numbers each here and three for a translation: frame 2
      // starts at 8 or at 6. at() throws for a frame past the last key.
      for (std::size_t k = 0; k < 4; ++k) rotation[node][k] = keys.at(4 * f + k);
    } else {
      // Any path but rotation is taken as a translation, which relies on Validate admitting just
      // these two.
      for (std::size_t k = 0; k < 3; ++k) translation[node][k] = keys.at(3 * f + k);
    }
  }
  // Parents come before their children in the writer's order; the loop
  // below does not rely on it.
  std::vector<Vec> position(n);
  std::vector<Quat> world(n);
  std::vector<bool> done(n, false);
  // Solves the parent first, whatever the node order, and done keeps a shared ancestor from being
  // computed again. A lambda cannot name itself, so it is passed to itself as self.
  const auto solve = [&](auto&& self, std::size_t i) -> void {
    if (done[i]) return;
    if (parent[i] < 0) {
      position[i] = translation[i];
      world[i] = rotation[i];
    } else {
      const auto p = static_cast<std::size_t>(parent[i]);
      self(self, p);
      // The translation is given in the parent's frame, so the parent's world rotation turns it
      // before the parent's position is added.
      const Vec moved = Rotate(world[p], translation[i]);
      position[i] = {position[p][0] + moved[0], position[p][1] + moved[1],
                     position[p][2] + moved[2]};
      world[i] = Multiply(world[p], rotation[i]);
    }
    done[i] = true;
  };
  for (std::size_t i = 0; i < n; ++i) solve(solve, i);
  return position;
}

}  // namespace pellwick::gltf_test
