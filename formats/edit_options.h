// EditOptions: the edits a conversion may make to the take before it writes
// it (trim, resample, prune, rename, units, a portable root, a rest frame).
//
// A default-built EditOptions edits nothing, and a conversion without edits
// writes the standard text byte for byte. The edits themselves live in
// edit/ (edit/edit_take.h, which applies them in one fixed order); this
// header holds only the choices, and the unit factor that the conversion
// check shares.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace pellwick {

// The length unit to write. kAsWritten keeps the skeleton's numbers.
enum class LengthUnits { kAsWritten, kMetres, kCentimetres, kInches };

// One line of a joint-name map: the ASF bone name, the name to write, and
// the line of the map file that gives them.
struct NameMapEntry {
  std::string bone;
  std::string name;
  int line = 0;
};

struct EditOptions {
  // Defined out of line: copies of options inside tables of test cases
  // otherwise lead GCC to false warnings about the strings.
  EditOptions();
  EditOptions(const EditOptions&);
  EditOptions(EditOptions&&) noexcept;
  EditOptions& operator=(const EditOptions&);
  EditOptions& operator=(EditOptions&&) noexcept;
  ~EditOptions();

  // Trim: the first and last frame to keep, by frame number (from 1) or by
  // time in seconds from the first frame (frame n at (n - 1) frame times).
  std::optional<int> firstFrame;
  std::optional<int> lastFrame;
  std::optional<double> startTime;
  std::optional<double> endTime;

  // Resample to this many frames per second (unset: keep every frame).
  std::optional<double> resampleRate;

  // Prune: ASF bone names to drop with everything below them, and groups.
  std::vector<std::string> dropBones;
  bool dropFingers = false;  // bones whose name holds "finger" or "thumb"
  bool dropToes = false;     // bones whose name holds "toe"
  bool dropFixed = false;    // bones without degrees of freedom (folded into their children)

  // Rename: the map file's path (for messages) and its entries; the root's name.
  std::string nameMapPath;
  std::vector<NameMapEntry> nameMap;
  std::string rootName;  // empty: "hip"

  // Units; a preset's frame rate and units apply where not given.
  LengthUnits units = LengthUnits::kAsWritten;
  bool unitsGiven = false;
  std::optional<double> presetFrameTime;
  LengthUnits presetUnits = LengthUnits::kAsWritten;

  bool portableRoot = false;  // root OFFSET 0; the root position in its translation
  bool restFrame = false;     // the rest pose before the first frame

  bool Any() const {
    return firstFrame || lastFrame || startTime || endTime || resampleRate || !dropBones.empty() ||
           dropFingers || dropToes || dropFixed || !nameMap.empty() || !rootName.empty() ||
           unitsGiven || presetFrameTime || portableRoot || restFrame;
  }
  // The units to write: the given ones, else the preset's.
  LengthUnits EffectiveUnits() const { return unitsGiven ? units : presetUnits; }
};

// Inches per unit of a skeleton whose ":units length" is lengthUnit: by the
// Acclaim convention its lengths are in 1/lengthUnit inch (CMU: 0.45). A
// skeleton without a usable length unit (0 or less) is taken as 1.
inline double InchesPerSkeletonUnit(double lengthUnit) {
  return lengthUnit > 0.0 ? 1.0 / lengthUnit : 1.0;
}

// The factor from the skeleton's lengths to the chosen units; 1 for kAsWritten.
inline double LengthFactor(LengthUnits units, double lengthUnit) {
  const double divisor = lengthUnit > 0.0 ? lengthUnit : 1.0;
  switch (units) {
    case LengthUnits::kMetres: return 0.0254 / divisor;
    case LengthUnits::kCentimetres: return 2.54 / divisor;
    case LengthUnits::kInches: return 1.0 / divisor;
    case LengthUnits::kAsWritten: break;
  }
  return 1.0;
}

// The note on the units that a conversion writing units other than the
// skeleton's shows, without "note: FILE: " and line end: "lengths taken as
// 1/0.45 inch each (\":units length 0.45\", by the Acclaim convention),
// written in metres: a factor of 0.056444", with the scale when it is not 1.
std::string UnitsNoteText(LengthUnits units, double lengthUnit, double scale);

}  // namespace pellwick
