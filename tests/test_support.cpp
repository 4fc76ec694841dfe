#include "test_support.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/platform/path_text.h"

namespace pellwick::test {

TempDir::~TempDir() {
  std::error_code ignored;
  // Restore permissions that tests took away so that removal succeeds.
  for (auto it = std::filesystem::recursive_directory_iterator(
           platform::PathOf(path_), std::filesystem::directory_options::skip_permission_denied,
           ignored);
       it != std::filesystem::recursive_directory_iterator(); it.increment(ignored)) {
    std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
  }
  std::filesystem::permissions(platform::PathOf(path_), std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add, ignored);
  std::filesystem::remove_all(platform::PathOf(path_), ignored);
}

std::string TempDir::Write(const std::string& name, const std::string& content) const {
  const std::string path = File(name);
  std::ofstream out(platform::PathOf(path), std::ios::binary);
  out << content;
  return path;
}

std::string Utf16WithMark(std::u16string_view text, bool bigEndian) {
  std::u16string units(1, u'\uFEFF');
  units.append(text);
  std::string bytes;
  for (const char16_t unit : units) {
    const char high = static_cast<char>(unit >> 8);
    const char low = static_cast<char>(unit & 0xFF);
    bytes += bigEndian ? high : low;
    bytes += bigEndian ? low : high;
  }
  return bytes;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(platform::PathOf(path), std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

Capture::Capture()
    : messageSink_([this](const std::string& m) { messages.push_back(m); }),
      statusSink_([this](const std::string& s) { statuses.push_back(s); }) {}

bool IsCoreMessage(const std::string& message, const std::string& firstLine) {
  const std::string expected = firstLine + "\nThis error is found in ASFAMC, line ";
  return message.rfind(expected, 0) == 0 && message.size() > expected.size() + 2 &&
         message.compare(message.size() - 2, 2, ".\n") == 0;
}

bool IsSupportMessage(const std::string& message, const std::string& first) {
  const std::string head = first + "\nThis error is found in common, line ";
  if (message.rfind(head, 0) != 0) return false;
  std::size_t i = head.size();
  const std::size_t digits = i;
  while (i < message.size() && message[i] >= '0' && message[i] <= '9') ++i;
  return i > digits && message.substr(i) == ".\n";
}

}  // namespace pellwick::test
