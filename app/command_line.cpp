#include "app/command_line.h"

#include <string_view>

#include "pellwick/version.h"

namespace pellwick::app {

namespace {

// The first paragraph is the synopsis that the manual page shows under its
// name; the option lines follow the layout that help2man reads.
constexpr char kHelpText[] =
    "Usage: Pellwick [QT-OPTION]...\n"
    "Opens the dialog \"Convert ASF/AMC to BVH format\", which converts an ASF skeleton\n"
    "and an AMC motion to a BVH file, or a batch of them named in three list files.\n"
    "\n"
    "The fields start with list_asf.txt, list_amc.txt and list_bvh.txt, names of list\n"
    "files in the current folder, so a prepared batch needs only Batch Convert.\n"
    "An existing BVH file is never overwritten.\n"
    "\n"
    "Options:\n"
    "  -h, --help     show this help and exit\n"
    "      --version  show the version and exit\n"
    "\n"
    "Qt's own options, such as -platform NAME or -style NAME, are accepted as well.\n"
    "For conversions in scripts and the conversion options, use pellwick-convert.\n";

}  // namespace

std::optional<int> AnswerInformationRequest(int argc, const char* const* argv, std::ostream& out) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (argument == "--help" || argument == "-h") {
      out << kHelpText;
      return 0;
    }
    if (argument == "--version") {
      out << "Pellwick " PELLWICK_VERSION "\n";
      return 0;
    }
  }
  return std::nullopt;
}

std::optional<std::string> MissingDisplay(
    int argc, const char* const* argv, const std::function<const char*(const char*)>& environment) {
#if defined(_WIN32) || defined(__APPLE__)
  (void)argc;
  (void)argv;
  (void)environment;
  return std::nullopt;
#else
  const auto set = [&](const char* name) {
    const char* value = environment(name);
    return value != nullptr && *value != '\0';
  };
  if (set("DISPLAY") || set("WAYLAND_DISPLAY") || set("QT_QPA_PLATFORM")) return std::nullopt;
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument(argv[i]);
    if (argument == "-platform" || argument.starts_with("-platform=")) return std::nullopt;
  }
  return std::string(
      "Pellwick: no display to open the dialog on (DISPLAY and WAYLAND_DISPLAY are unset); "
      "run it on a desktop, or convert with pellwick-convert");
#endif
}

}  // namespace pellwick::app
