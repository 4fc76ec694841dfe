// Text files made and read in one call, for tests of support/text_file.h.
//
// ReadTextLines reads a file by the rules of LoadTextFile and LineCutter and
// keeps only the lines that pass its filters; WriteTextLines writes a text
// made in memory through TextFileWriter (a new file, complete or not at
// all, every line ending in CR LF); AppendCopy adds a line that the list
// owns. Errors are reported as the text file code reports them: 7 when a
// file cannot be read, 8 when it cannot be written.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "support/text_file.h"

namespace pellwick {

// Appends the lines of the file at path to lines, keeping only lines that
// contain mustContain (when given) and do not contain mustNotContain (when
// given); an empty filter text occurs in every line. Returns the number of
// lines appended: 0 also when the file cannot be opened (error 7 reported).
int ReadTextLines(const std::string& path, TextLines& lines, const char* mustContain = nullptr,
                  const char* mustNotContain = nullptr);

// Writes text (line ends included) as a new file at path.
bool WriteTextLines(const std::string& path, const TextBuilder& text);
// Writes each line followed by CR LF as a new file at path.
bool WriteTextLines(const std::string& path, const std::vector<std::string>& lines);

// Appends a copy of text to lines, which then own it.
void AppendCopy(TextLines& lines, std::string_view text);

}  // namespace pellwick
