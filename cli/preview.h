// The contact sheet of a converted take (--preview).
#pragma once

#include <string>

namespace pellwick::cli {

// True when this build can draw previews: it was built with Qt and the
// painter can be loaded. Otherwise false, with the reason in problem.
bool PreviewAvailable(std::string& problem);

// Reads the BVH file back and draws its joints at eight evenly spaced
// frames into a new PNG file at pngPath. False with the reason in problem
// when the file cannot be read, the sheet cannot be written, or previews are
// not available.
bool WritePreview(const std::string& bvhPath, const std::string& pngPath, std::string& problem);

}  // namespace pellwick::cli
