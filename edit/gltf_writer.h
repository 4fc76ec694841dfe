// The glTF 2.0 file of a converted take (edit/gltf_take.h): one node per
// joint with its rest translation, a skin over the joints with inverse bind
// matrices from the rest pose, and one animation with a rotation channel
// per joint and a translation channel for the root (linear keys at the
// frames' times from 0). With options.figure, a skinned mesh of a tapered
// box per bone (edit/gltf_figure.h). No node carries a matrix.
//
// The buffer holds, each part 4-byte aligned and little-endian: the inverse
// bind matrices (column-major float 4x4 per joint), the times, every
// animated joint's rotations (x, y, z, w) one joint after another, the
// root's translations, then the figure's positions, joint indices
// (unsigned 16-bit), weights and triangle indices (unsigned 32-bit), the
// figure's views marked as vertex (34962) or index (34963) buffers.
// The JSON is written by the rules of edit/json_text.h, keys in a fixed
// order, without blanks. As .glb: the 12-byte header, the JSON chunk padded
// with spaces and the BIN chunk padded with zeros; as .gltf: the JSON alone,
// the buffer in it as a base64 data: URI. A take whose file would pass
// glTF's 32-bit byte lengths is refused before anything is written.
#pragma once

#include <string>

#include "edit/gltf_take.h"
#include "formats/conversion_options.h"
#include "model/mocap_model.h"

namespace pellwick {

// The bytes of take as format (kGltf or kGlb), with the figure when asked
// for, appended to out; false after reporting a take beyond glTF's limits.
bool AppendGltf(const GltfTake& take, OutputFormat format, bool figure, std::string& out);

// The glTF file of model with the edits of options, written to path as
// format; the file appears only once complete. With memory set, the bytes
// are appended there instead (path then names the output in messages).
bool WriteGltf(const MocapModel& model, const std::string& path, const ConversionOptions& options,
               OutputFormat format, const std::string& skeletonName, std::string* memory = nullptr);

// The file of take written to path (or appended to *memory) as WriteGltf
// writes it; false after reporting a take beyond glTF's limits.
bool WriteGltfTake(const GltfTake& take, const std::string& path, OutputFormat format, bool figure,
                   std::string* memory = nullptr);

}  // namespace pellwick
