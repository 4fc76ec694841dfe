#include <windows.h>

#include <cwchar>
#include <utility>

#include "support/platform/list_text.h"
#include "support/platform/wide_path.h"

namespace pellwick::platform {
namespace {

bool IsUtf8(const std::string& text) {
  std::wstring wide;
  return ToWide(text, wide);
}

// A code page of the system's locale (LOCALE_IDEFAULTANSICODEPAGE or
// LOCALE_IDEFAULTCODEPAGE, the OEM one). GetACP and GetOEMCP would give
// 65001 in a process whose manifest asks for UTF-8.
UINT SystemCodePage(LCTYPE kind, UINT fallback) {
  wchar_t number[16] = {};
  if (GetLocaleInfoW(LOCALE_SYSTEM_DEFAULT, kind, number, 16) <= 0) return fallback;
  const unsigned long page = std::wcstoul(number, nullptr, 10);
  return page == 0 || page == CP_UTF8 ? fallback : static_cast<UINT>(page);
}

std::wstring Decoded(const std::string& text, UINT codePage) {
  const int size = static_cast<int>(text.size());
  const int length = MultiByteToWideChar(codePage, 0, text.data(), size, nullptr, 0);
  if (length <= 0) return {};
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(codePage, 0, text.data(), size, wide.data(), length);
  return wide;
}

bool Exists(const std::wstring& path) {
  return !path.empty() && GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// The folder a path names its file in; empty for a name alone.
std::wstring FolderOf(const std::wstring& path) {
  const std::size_t slash = path.find_last_of(L"\\/");
  return slash == std::wstring::npos || slash == 0 ? std::wstring() : path.substr(0, slash);
}

}  // namespace

std::string WithoutPathQuotes(std::string text) {
  if (text.size() >= 2 && text.front() == '"' && text.back() == '"') {
    text = text.substr(1, text.size() - 2);
  }
  return text;
}

void MakeListPath(std::string& line) {
  line = WithoutPathQuotes(std::move(line));
  if (IsUtf8(line)) return;
  const std::wstring ansi = Decoded(line, SystemCodePage(LOCALE_IDEFAULTANSICODEPAGE, 1252));
  const std::wstring oem = Decoded(line, SystemCodePage(LOCALE_IDEFAULTCODEPAGE, 437));
  // The reading that names an existing file, else the one that names an
  // existing folder (an output to be made), else the ANSI one.
  const bool useOem =
      !Exists(ansi) && (Exists(oem) || (!Exists(FolderOf(ansi)) && Exists(FolderOf(oem))));
  line = ToUtf8(useOem ? oem : ansi);
}

}  // namespace pellwick::platform
