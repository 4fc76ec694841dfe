// One conversion as the browser page asks for it: the skeleton and motion
// text in memory, the options as the user gave them, the BVH text and the
// messages back, and a progress fraction on the way.
//
// The options are named as convert/option_list.h names them ("fps",
// "frame-time", "scale", "offsets", "tolerant") and read by the shared
// rules of convert/option_values.h, so that a text the command line
// refuses is refused here for the same reason, worded with the option's
// label ("The frame rate needs a number of frames per second above 0, not
// "fast"."); an option the page does not offer is refused too. A refusal
// gives optionError, and nothing is converted. Otherwise the conversion is
// ConvertText with the user's file names, so that every message reads as
// pellwick-convert prints it for those files. It never throws: a failure
// of any kind comes back as a message.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace pellwick::web {

// An option's value as the page gives it: the text of a field, a number,
// or the state of a check box.
using PageValue = std::variant<std::string, double, bool>;

struct PageRequest {
  std::string asfName = "skeleton.asf";
  std::string amcName = "motion.amc";
  std::string bvhName = "motion.bvh";
  std::vector<std::pair<std::string, PageValue>> options;  // by option name
};

struct PageOutcome {
  std::string optionError;  // why an option was not taken; nothing was converted
  bool converted = false;
  std::string messages;  // every message and warning, as the command line prints them
  std::string bvh;       // the BVH text when converted
};

// Progress from 0 to 1, called each time it grows by at least 1%.
using PageProgress = std::function<void(double fraction)>;

PageOutcome ConvertForPage(std::string_view asfText, std::string_view amcText,
                           const PageRequest& request, const PageProgress& progress = {});

// The same conversion of files (in the module's file system, read in
// chunks as the command line reads them) to the file bvhPath, with the
// messages of ConvertFiles: the paths stand for the files in messages, as
// the names of the request do above. outcome.bvh stays empty.
PageOutcome ConvertFilesForPage(const std::string& asfPath, const std::string& amcPath,
                                const std::string& bvhPath, const PageRequest& request,
                                const PageProgress& progress = {});

// The last frame number of a motion text (the last line that is a bare
// whole number), the frame count that progress is measured against; 0 when
// there is none.
int LastFrameNumber(std::string_view amcText);

}  // namespace pellwick::web
