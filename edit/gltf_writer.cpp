#include "edit/gltf_writer.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string_view>
#include <vector>

#include "edit/gltf_figure.h"
#include "edit/json_text.h"
#include "support/error_report.h"
#include "support/number_write.h"
#include "support/text_file.h"

namespace pellwick {
namespace {

constexpr std::uint64_t kMaxBytes = kGltfMaxBytes;
constexpr std::size_t kMaxFigureJoints = 65535;  // joint indices of 16 bits
constexpr int kFloat = 5126;
constexpr int kUnsignedShort = 5123;
constexpr int kUnsignedInt = 5125;
constexpr int kArrayBuffer = 34962;         // a view of vertex attributes
constexpr int kElementArrayBuffer = 34963;  // a view of triangle indices

void AppendWord(std::string& out, std::uint32_t word) {
  for (int shift = 0; shift < 32; shift += 8) out += static_cast<char>((word >> shift) & 0xFFu);
}

void AppendFloats(std::string& out, const float* values, std::size_t count) {
  if constexpr (std::endian::native == std::endian::little) {
    out.append(reinterpret_cast<const char*>(values), count * 4);
  } else {
    for (std::size_t i = 0; i < count; ++i) {
      std::uint32_t bits = 0;
      std::memcpy(&bits, &values[i], 4);
      AppendWord(out, bits);
    }
  }
}

void AppendNumber(std::string& out, std::uint64_t n) { AppendInt(out, static_cast<long long>(n)); }

// The JSON text of the accessors and buffer views, built as the buffer grows.
class Layout {
 public:
  explicit Layout(const std::size_t& binSize) : binSize_(binSize) {}

  // A buffer view over what was appended to the buffer since `start`; with
  // the GPU buffer it feeds when it holds vertices or indices (target).
  int View(std::size_t start, int target = 0) {
    Separate(views_);
    views_ += "{\"buffer\":0,\"byteOffset\":";
    AppendNumber(views_, start);
    views_ += ",\"byteLength\":";
    AppendNumber(views_, binSize_ - start);
    if (target != 0) {
      views_ += ",\"target\":";
      AppendInt(views_, target);
    }
    views_ += '}';
    return viewCount_++;
  }

  // An accessor of count elements of type on view, from byteOffset in it;
  // with min and max when given (their text, each "[...]").
  int Accessor(int view, std::size_t byteOffset, int componentType, std::size_t count,
               std::string_view type, std::string_view min = {}, std::string_view max = {}) {
    Separate(accessors_);
    accessors_ += "{\"bufferView\":";
    AppendInt(accessors_, view);
    if (byteOffset != 0) {
      accessors_ += ",\"byteOffset\":";
      AppendNumber(accessors_, byteOffset);
    }
    accessors_ += ",\"componentType\":";
    AppendInt(accessors_, componentType);
    accessors_ += ",\"count\":";
    AppendNumber(accessors_, count);
    accessors_ += ",\"type\":\"";
    accessors_ += type;
    accessors_ += '"';
    if (!min.empty()) {
      accessors_ += ",\"min\":";
      accessors_ += min;
      accessors_ += ",\"max\":";
      accessors_ += max;
    }
    accessors_ += '}';
    return accessorCount_++;
  }

  const std::string& accessors() const { return accessors_; }
  const std::string& views() const { return views_; }

 private:
  static void Separate(std::string& text) {
    if (!text.empty()) text += ',';
  }
  const std::size_t& binSize_;
  std::string accessors_;
  std::string views_;
  int viewCount_ = 0;
  int accessorCount_ = 0;
};

// A piece of the buffer: bytes made already, or floats still in the take
// (written little-endian as they are written out).
struct Part {
  std::string bytes;
  const float* floats = nullptr;
  std::size_t count = 0;

  std::size_t Size() const { return floats != nullptr ? count * 4 : bytes.size(); }
};

// The file's text before, in and after the buffer, and the buffer's parts.
struct Planned {
  std::string
      head;  // .glb: header, JSON chunk and BIN chunk header; .gltf: the JSON up to the data
  std::vector<Part> parts;
  GltfFigure figure;        // the figure's numbers, which parts point into
  std::size_t padding = 0;  // .glb: zeros after the parts
  std::string tail;         // .gltf: the JSON after the data
  bool base64 = false;
  std::uint64_t total = 0;
};

// Hands the buffer's bytes to sink a block at a time. On a little-endian
// machine the floats are their own bytes: a part in one piece when whole
// is set, else in blocks, never copied.
template <typename Sink>
void EachBlock(const std::vector<Part>& parts, std::size_t padding, bool whole, Sink sink) {
  constexpr std::size_t kBlockFloats = 16384;
  constexpr bool kOwnBytes = std::endian::native == std::endian::little;
  std::string block;
  for (const Part& part : parts) {
    if (part.floats == nullptr) {
      sink(std::string_view(part.bytes));
      continue;
    }
    const std::size_t step =
        whole && kOwnBytes ? std::max<std::size_t>(part.count, 1) : kBlockFloats;
    for (std::size_t i = 0; i < part.count; i += step) {
      const std::size_t n = std::min(step, part.count - i);
      if constexpr (kOwnBytes) {
        sink(std::string_view(reinterpret_cast<const char*>(part.floats + i), n * 4));
      } else {
        block.clear();
        AppendFloats(block, part.floats + i, n);
        sink(std::string_view(block));
      }
    }
  }
  if (padding > 0) sink(std::string(padding, '\0'));
}

// Writes planned to out, the buffer as it is or as base64 (made from whole
// groups of three bytes as they come, so the same text as in one piece).
void WritePlanned(const Planned& planned, TextFileWriter& out) {
  out.Reserve(planned.total);
  out.Append(planned.head);
  if (!planned.base64) {
    EachBlock(planned.parts, planned.padding, true,
              [&](std::string_view bytes) { out.Append(bytes); });
    return;
  }
  std::string pending;
  std::string text;
  EachBlock(planned.parts, 0, false, [&](std::string_view bytes) {
    pending += bytes;
    const std::size_t whole = pending.size() / 3 * 3;
    text.clear();
    AppendBase64(text, std::string_view(pending).substr(0, whole));
    out.Append(text);
    pending.erase(0, whole);
  });
  text.clear();
  AppendBase64(text, pending);
  out.Append(text);
  out.Append(planned.tail);
}

// "[a,b,...]" of the smallest or largest of each of `width` components.
std::string Bounds(const float* values, std::size_t count, std::size_t width, bool largest) {
  std::string text = "[";
  for (std::size_t c = 0; c < width; ++c) {
    float bound = values[c];
    for (std::size_t i = c; i < count * width; i += width) {
      bound = largest ? (values[i] > bound ? values[i] : bound)
                      : (values[i] < bound ? values[i] : bound);
    }
    if (c > 0) text += ',';
    AppendJsonFloat(text, bound);
  }
  return text + "]";
}

void AppendFloatArray(std::string& out, const std::array<float, 3>& v) {
  out += '[';
  for (std::size_t i = 0; i < 3; ++i) {
    if (i > 0) out += ',';
    AppendJsonFloat(out, v[i]);
  }
  out += ']';
}

// Each joint's world position in the rest pose. Below a root turned up,
// the translations are in the root's turned frame: (x, y, z) lies at (x, z, -y).
std::vector<std::array<double, 3>> RestPositions(const GltfTake& take) {
  std::vector<std::array<double, 3>> rest(take.joints.size());
  for (std::size_t j = 0; j < take.joints.size(); ++j) {
    const GltfJoint& joint = take.joints[j];
    std::array<double, 3> at{};
    std::array<float, 3> step = joint.translation;
    if (joint.parent >= 0) {
      at = rest[static_cast<std::size_t>(joint.parent)];
      if (take.upTurned) step = {step[0], step[2], -step[1]};
    }
    for (std::size_t i = 0; i < 3; ++i) at[i] += static_cast<double>(step[i]);
    rest[j] = at;
  }
  return rest;
}

bool TooLarge() { return ReportTooLargeForGltf(); }

// The file of take planned: every size and the JSON, before any byte of
// the buffer is made; false after reporting a take beyond glTF's limits.
bool PlanGltf(const GltfTake& take, OutputFormat format, bool figure, Planned& planned) {
  const std::size_t jointCount = take.joints.size();
  const auto frames = static_cast<std::size_t>(take.frameCount);
  std::size_t tracks = 0;
  for (const GltfJoint& joint : take.joints) tracks += joint.animated ? 1 : 0;
  // The buffer's size before it is made, so that a take beyond the limits
  // takes no memory for it.
  const std::uint64_t animationBytes = std::uint64_t{frames} * (4 + 16 * tracks + 12);
  if (std::uint64_t{jointCount} * 64 + animationBytes > kMaxBytes) return TooLarge();
  if (figure && jointCount > kMaxFigureJoints) {
    return ReportError(kFormatError,
                       "The figure binds its vertices by 16-bit joint numbers: the skeleton has "
                       "more than 65535 joints",
                       site::kGltfLimit);
  }
  const std::vector<std::array<double, 3>> rest = RestPositions(take);
  std::size_t binSize = 0;
  std::vector<Part>& parts = planned.parts;
  const auto add = [&](Part part) {
    binSize += part.Size();
    parts.push_back(std::move(part));
  };
  const auto addFloats = [&](const float* values, std::size_t count) {
    add(Part{{}, values, count});
  };
  Layout layout(binSize);

  // The inverse bind matrices: the rest pose turns no joint, so each is the
  // translation back from the joint's rest position. A root turned up
  // turns every joint at rest: then each is the turn back (+90 degrees
  // about X, (x, y, z) to (x, -z, y)) after that translation.
  std::size_t start = binSize;
  std::string binds;
  for (const std::array<double, 3>& at : rest) {
    float matrix[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    std::array<double, 3> back = at;
    if (take.upTurned) {
      // Column-major: the second column takes y to z, the third z to -y.
      matrix[5] = 0;
      matrix[6] = 1;
      matrix[9] = -1;
      matrix[10] = 0;
      back = {at[0], -at[2], at[1]};
    }
    for (std::size_t i = 0; i < 3; ++i) matrix[12 + i] = static_cast<float>(-back[i]);
    AppendFloats(binds, matrix, 16);
  }
  add(Part{std::move(binds)});
  const int inverseBinds = layout.Accessor(layout.View(start), 0, kFloat, jointCount, "MAT4");

  std::string animation;
  if (frames > 0) {
    start = binSize;
    addFloats(take.times.data(), frames);
    const int times = layout.Accessor(layout.View(start), 0, kFloat, frames, "SCALAR",
                                      Bounds(take.times.data(), frames, 1, false),
                                      Bounds(take.times.data(), frames, 1, true));
    start = binSize;
    addFloats(take.rotations.data(), take.rotations.size());
    const int rotationView = layout.View(start);
    std::string samplers;
    std::string channels;
    int sampler = 0;
    const auto addChannel = [&](int output, std::size_t node, std::string_view path) {
      if (sampler > 0) {
        samplers += ',';
        channels += ',';
      }
      samplers += "{\"input\":";
      AppendInt(samplers, times);
      samplers += ",\"interpolation\":\"LINEAR\",\"output\":";
      AppendInt(samplers, output);
      samplers += '}';
      channels += "{\"sampler\":";
      AppendInt(channels, sampler++);
      channels += ",\"target\":{\"node\":";
      AppendNumber(channels, node);
      channels += ",\"path\":\"";
      channels += path;
      channels += "\"}}";
    };
    for (std::size_t j = 0; j < jointCount; ++j) {
      const GltfJoint& joint = take.joints[j];
      if (!joint.animated) continue;
      const std::size_t offset = static_cast<std::size_t>(joint.rotationIndex) * frames * 16;
      addChannel(layout.Accessor(rotationView, offset, kFloat, frames, "VEC4"), j, "rotation");
    }
    start = binSize;
    addFloats(take.rootTranslation.data(), take.rootTranslation.size());
    addChannel(layout.Accessor(layout.View(start), 0, kFloat, frames, "VEC3"), 0, "translation");
    animation =
        "[{\"name\":\"take\",\"channels\":[" + channels + "],\"samplers\":[" + samplers + "]}]";
  }

  std::string mesh;
  if (figure) {
    planned.figure = MakeGltfFigure(take, rest);
    const GltfFigure& shape = planned.figure;
    const std::size_t vertices = shape.positions.size() / 3;
    if (binSize + vertices * 40 + shape.indices.size() * 4 > kMaxBytes) return TooLarge();
    if (vertices > 0) {
      start = binSize;
      addFloats(shape.positions.data(), shape.positions.size());
      const int positions =
          layout.Accessor(layout.View(start, kArrayBuffer), 0, kFloat, vertices, "VEC3",
                          Bounds(shape.positions.data(), vertices, 3, false),
                          Bounds(shape.positions.data(), vertices, 3, true));
      start = binSize;
      std::string jointBytes;
      for (const std::uint16_t joint : shape.joints) {
        jointBytes += static_cast<char>(joint & 0xFFu);
        jointBytes += static_cast<char>(joint >> 8);
      }
      add(Part{std::move(jointBytes)});
      const int joints =
          layout.Accessor(layout.View(start, kArrayBuffer), 0, kUnsignedShort, vertices, "VEC4");
      start = binSize;
      addFloats(shape.weights.data(), shape.weights.size());
      const int weights =
          layout.Accessor(layout.View(start, kArrayBuffer), 0, kFloat, vertices, "VEC4");
      start = binSize;
      std::string indexBytes;
      for (const std::uint32_t index : shape.indices) AppendWord(indexBytes, index);
      add(Part{std::move(indexBytes)});
      const int indices = layout.Accessor(layout.View(start, kElementArrayBuffer), 0, kUnsignedInt,
                                          shape.indices.size(), "SCALAR");
      mesh = "[{\"name\":\"figure\",\"primitives\":[{\"attributes\":{\"POSITION\":";
      AppendInt(mesh, positions);
      mesh += ",\"JOINTS_0\":";
      AppendInt(mesh, joints);
      mesh += ",\"WEIGHTS_0\":";
      AppendInt(mesh, weights);
      mesh += "},\"indices\":";
      AppendInt(mesh, indices);
      mesh += "}]}]";
    }
  }

  // The nodes: the joints in their order, then the figure's.
  std::string json = "{\"asset\":{\"generator\":\"Pellwick\",\"version\":\"2.0\"},\"scene\":0,";
  json += "\"scenes\":[{\"nodes\":[0";
  if (!mesh.empty()) {
    json += ',';
    AppendNumber(json, jointCount);
  }
  json += "]}],\"nodes\":[";
  std::vector<std::vector<std::size_t>> children(jointCount);
  for (std::size_t j = 1; j < jointCount; ++j) {
    children[static_cast<std::size_t>(take.joints[j].parent)].push_back(j);
  }
  for (std::size_t j = 0; j < jointCount; ++j) {
    const GltfJoint& joint = take.joints[j];
    if (j > 0) json += ',';
    json += "{\"name\":";
    AppendJsonString(json, joint.name);
    if (j == 0 && take.upTurned) json += ",\"rotation\":[-0.70710677,0,0,0.70710677]";
    if (joint.translation != std::array<float, 3>{}) {
      json += ",\"translation\":";
      AppendFloatArray(json, joint.translation);
    }
    if (!children[j].empty()) {
      json += ",\"children\":[";
      for (std::size_t k = 0; k < children[j].size(); ++k) {
        if (k > 0) json += ',';
        AppendNumber(json, children[j][k]);
      }
      json += ']';
    }
    json += '}';
  }
  if (!mesh.empty()) json += ",{\"name\":\"figure\",\"mesh\":0,\"skin\":0}";
  json += "],\"skins\":[{\"inverseBindMatrices\":";
  AppendInt(json, inverseBinds);
  json += ",\"skeleton\":0,\"joints\":[";
  for (std::size_t j = 0; j < jointCount; ++j) {
    if (j > 0) json += ',';
    AppendNumber(json, j);
  }
  json += "]}]";
  if (!animation.empty()) json += ",\"animations\":" + animation;
  if (!mesh.empty()) json += ",\"meshes\":" + mesh;
  json += ",\"accessors\":[" + layout.accessors() + "],\"bufferViews\":[" + layout.views() + "]";
  json += ",\"buffers\":[{\"byteLength\":";
  AppendNumber(json, binSize);
  if (format == OutputFormat::kGltf) {
    json += ",\"uri\":\"data:application/octet-stream;base64,";
    const std::uint64_t text = (std::uint64_t{binSize} + 2) / 3 * 4;
    if (std::uint64_t{json.size()} + text > kMaxBytes) return TooLarge();
    planned.head = std::move(json);
    planned.base64 = true;
    planned.tail = "\"}]}";
    planned.total = planned.head.size() + text + planned.tail.size();
    return true;
  }
  json += "}]}";
  while (json.size() % 4 != 0) json += ' ';
  planned.padding = (4 - binSize % 4) % 4;
  const std::uint64_t binBytes = std::uint64_t{binSize} + planned.padding;
  const std::uint64_t total = 12 + 8 + std::uint64_t{json.size()} + 8 + binBytes;
  if (total > kMaxBytes) return TooLarge();
  std::string& head = planned.head;
  head.reserve(28 + json.size());
  AppendWord(head, 0x46546C67u);  // "glTF"
  AppendWord(head, 2);
  AppendWord(head, static_cast<std::uint32_t>(total));
  AppendWord(head, static_cast<std::uint32_t>(json.size()));
  AppendWord(head, 0x4E4F534Au);  // "JSON"
  head += json;
  AppendWord(head, static_cast<std::uint32_t>(binBytes));
  AppendWord(head, 0x004E4942u);  // "BIN"
  planned.total = total;
  return true;
}

}  // namespace

bool AppendGltf(const GltfTake& take, OutputFormat format, bool figure, std::string& out) {
  Planned planned;
  if (!PlanGltf(take, format, figure, planned)) return false;
  TextFileWriter writer(&out);
  WritePlanned(planned, writer);
  return writer.Finish();
}

bool WriteGltf(const MocapModel& model, const std::string& path, const ConversionOptions& options,
               OutputFormat format, const std::string& skeletonName, std::string* memory) {
  GltfTake take;
  return MakeGltfTake(model, options, path, skeletonName, take) &&
         WriteGltfTake(take, path, format, options.figure, memory);
}

bool WriteGltfTake(const GltfTake& take, const std::string& path, OutputFormat format, bool figure,
                   std::string* memory) {
  Planned planned;
  if (!PlanGltf(take, format, figure, planned)) return false;
  std::optional<TextFileWriter> out;
  if (memory != nullptr) {
    out.emplace(memory);
  } else {
    out.emplace(path);
  }
  WritePlanned(planned, *out);
  return out->Finish();
}

}  // namespace pellwick
