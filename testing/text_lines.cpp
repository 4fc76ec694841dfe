#include "testing/text_lines.h"

#include <cstring>
#include <memory>
#include <span>

namespace pellwick {

int ReadTextLines(const std::string& path, TextLines& lines, const char* mustContain,
                  const char* mustNotContain) {
  FileBuffer buffer;
  if (!LoadTextFile(path, buffer)) return 0;
  int count = 0;
  LineCutter cutter(buffer.data.get(), buffer.size);
  for (std::span<char> line; cutter.Next(line);) {
    const std::string_view text(line.data(), line.size());
    if (mustContain != nullptr && text.find(mustContain) == std::string_view::npos) continue;
    if (mustNotContain != nullptr && text.find(mustNotContain) != std::string_view::npos) continue;
    lines.Append(line);
    ++count;
  }
  lines.Adopt(std::move(buffer.data));
  return count;
}

bool WriteTextLines(const std::string& path, const TextBuilder& text) {
  TextFileWriter file(path);
  file.Append(text.Text());
  return file.Finish();
}

bool WriteTextLines(const std::string& path, const std::vector<std::string>& lines) {
  TextBuilder text;
  for (const std::string& line : lines) text.AddLine(line);
  return WriteTextLines(path, text);
}

void AppendCopy(TextLines& lines, std::string_view text) {
  std::unique_ptr<char[]> copy(new char[text.size() + 1]);
  std::memcpy(copy.get(), text.data(), text.size());
  lines.Append(std::span<char>(copy.get(), text.size()));
  lines.Adopt(std::move(copy));
}

}  // namespace pellwick
