// The pieces of JSON text the glTF writer needs, written by fixed rules so
// that the text is the same on every platform and in every locale:
//   - AppendJsonString: a string in quotes; `"` and `\` escaped, control
//     bytes as \u00XX, bytes of valid UTF-8 as they are, and every other
//     byte taken as Latin-1 (\u00XX), so that the text is always UTF-8;
//   - AppendJsonFloat: a single-precision value as the shortest decimal
//     (1 to 9 significant digits, the project's printf-free "%.*g") that
//     reads back to the same float through a double, as JSON readers read
//     it; 0 for either zero. Values must be finite;
//   - AppendBase64: RFC 4648 base64 with padding.
#pragma once

#include <string>
#include <string_view>

namespace pellwick {

void AppendJsonString(std::string& out, std::string_view text);
void AppendJsonFloat(std::string& out, float value);
void AppendBase64(std::string& out, std::string_view bytes);

}  // namespace pellwick
