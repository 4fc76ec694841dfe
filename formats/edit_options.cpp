#include "formats/edit_options.h"

#include "support/float_chars.h"
#include "support/number_write.h"

namespace pellwick {
namespace {

// A value with up to six significant digits, as a person writes it: 0.45, 2.
void AppendGeneral(std::string& text, double value) {
  char digits[64];
  const auto written = ToCharsGeneral(digits, digits + sizeof digits, value, 6);
  text.append(digits, written.ptr);
}

}  // namespace

EditOptions::EditOptions() = default;
EditOptions::EditOptions(const EditOptions&) = default;
EditOptions::EditOptions(EditOptions&&) noexcept = default;
EditOptions& EditOptions::operator=(const EditOptions&) = default;
EditOptions& EditOptions::operator=(EditOptions&&) noexcept = default;
EditOptions::~EditOptions() = default;

std::string UnitsNoteText(LengthUnits units, double lengthUnit, double scale) {
  static constexpr const char* kUnitNames[] = {"the skeleton's units", "metres", "centimetres",
                                               "inches"};
  std::string text;
  if (lengthUnit > 0.0) {
    text = "lengths taken as 1/";
    AppendGeneral(text, lengthUnit);
    text += " inch each (\":units length ";
    AppendGeneral(text, lengthUnit);
    text += "\", by the Acclaim convention)";
  } else {
    text = "no \":units length\": lengths taken as inches";
  }
  text += ", written in ";
  text += kUnitNames[static_cast<int>(units)];
  text += ": a factor of ";
  AppendFixed(text, LengthFactor(units, lengthUnit), 6);
  if (scale != 1.0) {
    text += ", then times ";
    AppendGeneral(text, scale);
    text += " (the scale)";
  }
  return text;
}

}  // namespace pellwick
