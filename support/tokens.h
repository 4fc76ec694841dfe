// Tokens: cutting fields off the front of a line.
//
// NextToken removes the text before the first separator and returns it; the
// separator and every separator directly after it are removed as well, and
// text keeps the rest. Without a separator the whole text is the token and
// text becomes empty. Separators at the front are not skipped: they give an
// empty token (and the run of them is removed). Only the given character
// separates; with a blank as separator a TAB is an ordinary character.
#pragma once

#include <string>
#include <string_view>

namespace pellwick {

std::string_view NextToken(std::string_view& text, char separator);
std::string NextToken(std::string& text, char separator);

}  // namespace pellwick
