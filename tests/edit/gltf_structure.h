// The tests' own reading of a glTF 2.0 file, independent of the writer: a
// small JSON parser, the split of a .glb container or of a .gltf with its
// data: URI, a structural check of what glTF's rules require of the parts
// the writer uses, and the world positions of the nodes in a frame by the
// node TRS chain with the animation's keys.
#pragma once

#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace pellwick::gltf_test {

struct Json {
  enum Kind { kNull, kBool, kNumber, kString, kArray, kObject } kind = kNull;
  bool boolean = false;
  double number = 0.0;
  std::string text;
  std::vector<Json> items;
  std::map<std::string, Json> members;

  bool Has(const std::string& key) const { return members.count(key) != 0; }
  const Json& operator[](const std::string& key) const;
  const Json& operator[](std::size_t i) const { return items.at(i); }
  std::size_t Size() const { return kind == kArray ? items.size() : members.size(); }
  int Int() const { return static_cast<int>(number); }
};

// Parses JSON text whole; false (and where, in problem) for anything else.
bool ParseJson(const std::string& text, Json& out, std::string& problem);

// A glTF file split into its JSON and its buffer's bytes.
struct GltfFile {
  Json json;
  std::string bin;
};

// Reads .glb bytes (header, JSON chunk, BIN chunk: lengths, alignment,
// padding) or .gltf text (one buffer as a base64 data: URI); problems are
// appended.
bool ReadGlb(const std::string& bytes, GltfFile& file, std::vector<std::string>& problems);
bool ReadGltfText(const std::string& text, GltfFile& file, std::vector<std::string>& problems);

// The structural check: every problem found, none for a valid file.
std::vector<std::string> Validate(const GltfFile& file);

// The world position of every node in frame `frame` of animation 0 (keys
// taken as they are; the rest pose without an animation), composed in
// double from the stored floats.
std::vector<std::array<double, 3>> WorldPositions(const GltfFile& file, int frame);

}  // namespace pellwick::gltf_test
