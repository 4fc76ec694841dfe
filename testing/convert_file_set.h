// ConvertFileSet: a conversion of files answered true or false, for tests
// and benchmarks that need only whether a set converted.
//
// It is ConvertShowingMessages (convert/convert.h): messages go to the
// message sinks as they are found, and a declined set (something exists at
// the output path) answers false without a message.
#pragma once

#include <string>

#include "convert/convert.h"

namespace pellwick {

inline bool ConvertFileSet(const std::string& asfPath, const std::string& amcPath,
                           const std::string& bvhPath, const ConversionOptions& options = {}) {
  return ConvertShowingMessages(asfPath, amcPath, bvhPath, options) ==
         ConversionOutcome::kConverted;
}

}  // namespace pellwick
