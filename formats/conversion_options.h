// ConversionOptions: choices that change the BVH text a conversion writes.
//
// A default-built ConversionOptions is the standard conversion, byte for
// byte: the fixed frame time line, numbers unscaled, the literal zero
// offsets for the children of the root and of a bone with several children,
// and no edits, written as BVH.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "formats/edit_options.h"
#include "formats/read_options.h"

namespace pellwick {

// The file a conversion writes: BVH text, or glTF 2.0 as JSON with the
// buffer embedded (.gltf) or as one binary container (.glb).
enum class OutputFormat { kBvh, kGltf, kGlb };

struct ConversionOptions {
  // Seconds per frame for the "Frame Time:" line, written with six decimals;
  // unset: the fixed line "Frame Time: 0.033333".
  std::optional<double> frameTime;

  // Multiplies every OFFSET value and the root's translation values (the
  // root channels of kind tx, ty and tz) by this factor. Rotations are
  // untouched. 1.0 writes the numbers exactly as without a factor.
  double scale = 1.0;

  // false: the children of the root and of a bone with several children get
  // "OFFSET 0 0 0". true: the children of a bone with several children get
  // that bone's vector (direction times length), like an only child, so every
  // joint sits where the skeleton puts it; the children of the root keep the
  // zeros, since the root's vector is zero.
  bool exactOffsets = false;

  // Read files that the fixed rules refuse but other readers accept, with
  // a warning for each leniency (formats/read_options.h); a file that the
  // fixed rules accept gives the same text either way.
  bool tolerant = false;

  // The most bytes a skeleton file may hold (ReadOptions::maxSkeletonBytes).
  std::uint64_t maxSkeletonBytes = kDefaultMaxSkeletonBytes;
  // Edits of the take before it is written (formats/edit_options.h); none
  // by default.
  EditOptions edit = {};

  // The output's format; unset: by the output name's extension
  // (OutputFormatFor).
  std::optional<OutputFormat> format = {};
  // glTF: a tapered box per bone, bound to its joint, for viewers that draw
  // only meshes. Nothing in BVH.
  bool figure = false;
  // glTF: the take's skeleton is Z up, and the written file turns it to
  // glTF's Y up (the root turned -90 degrees about X). BVH output refuses it.
  bool zUp = false;
};

// Why BVH output refuses zUp, in every front end's words alike.
inline constexpr std::string_view kBvhUpAxisRefusal =
    "--up-axis z turns glTF output only (.glb, .gltf): a BVH file keeps the skeleton's axes; "
    "choose Z up in the BVH reader's import settings instead";

// The file name extension of a format: ".bvh", ".gltf" or ".glb".
inline std::string_view OutputExtension(OutputFormat format) {
  switch (format) {
    case OutputFormat::kGltf: return ".gltf";
    case OutputFormat::kGlb: return ".glb";
    case OutputFormat::kBvh: break;
  }
  return ".bvh";
}

// The format a conversion writes to path: the options' format when given,
// else glTF for a name ending in ".gltf" and binary glTF for ".glb" (in any
// case), else BVH.
inline OutputFormat OutputFormatFor(const ConversionOptions& options, std::string_view path) {
  if (options.format) return *options.format;
  const auto endsWith = [&](std::string_view ending) {
    if (path.size() < ending.size()) return false;
    const std::string_view tail = path.substr(path.size() - ending.size());
    for (std::size_t i = 0; i < ending.size(); ++i) {
      char c = tail[i];
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
      if (c != ending[i]) return false;
    }
    return true;
  };
  if (endsWith(".glb")) return OutputFormat::kGlb;
  if (endsWith(".gltf")) return OutputFormat::kGltf;
  return OutputFormat::kBvh;
}

}  // namespace pellwick
