// Prints the option table of convert/option_list.h, one option a line, for
// the checks that hold the bash completion, the README's options table and
// the other lists of options to it (scripts/check-option-lists.py):
//   name TAB short TAB value TAB value-name TAB fronts TAB choices TAB default TAB help
// value is flag, number, count, choice or path; fronts is a comma list of
// command-line, python and page; choices a comma list.
#include <cstdio>
#include <string>

#include "convert/option_list.h"

int main() {
  using namespace pellwick;
  static constexpr const char* kValues[] = {"flag", "number", "count", "choice", "path", "text"};
  for (const OptionSpec& option : AllOptions()) {
    std::string fronts;
    const auto add = [&fronts](const char* front) {
      if (!fronts.empty()) fronts += ",";
      fronts += front;
    };
    if (OfferedBy(option, kOfferedByCommandLine)) add("command-line");
    if (OfferedBy(option, kOfferedByPython)) add("python");
    if (OfferedBy(option, kOfferedByPage)) add("page");
    std::string choices;
    for (const std::string_view choice : option.choices) {
      if (!choices.empty()) choices += ",";
      choices += choice;
    }
    const std::string shortName = option.shortName != 0 ? std::string(1, option.shortName) : "";
    std::printf("%.*s\t%s\t%s\t%.*s\t%s\t%s\t%.*s\t%.*s\n", static_cast<int>(option.name.size()),
                option.name.data(), shortName.c_str(), kValues[static_cast<int>(option.value)],
                static_cast<int>(option.valueName.size()), option.valueName.data(), fronts.c_str(),
                choices.c_str(), static_cast<int>(option.defaultText.size()),
                option.defaultText.data(), static_cast<int>(option.help.size()),
                option.help.data());
  }
  return std::fflush(stdout) == 0 ? 0 : 1;
}
