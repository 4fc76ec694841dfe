// ConvertFileSet: the single entry point of the conversion core.
//
// Converts one file set: reads the skeleton (asfPath), then the motion
// (amcPath), then writes the BVH file (bvhPath), in that order, stopping at
// the first stage that fails. Returns true when the BVH file was written.
//
// An existing entry at bvhPath (file, directory, or anything a wildcard in
// the name matches) makes it return false at once, silently, before either
// input is opened: an existing file is never overwritten. Failures of the
// stages have been reported through ReportError when false comes back, and
// no output file is left behind.
#pragma once

#include <string>

#include "formats/conversion_options.h"

namespace pellwick {

bool ConvertFileSet(std::string asfPath, std::string amcPath, std::string bvhPath);

// The same, writing the BVH text that options choose (frame time, scale,
// offset rule); with default options it is the conversion above.
bool ConvertFileSet(std::string asfPath, std::string amcPath, std::string bvhPath,
                    const ConversionOptions& options);

}  // namespace pellwick
