#include "cli/preview.h"

#include <cerrno>
#include <cstring>

#include "check/joint_positions.h"
#include "convert/files.h"

#ifdef PELLWICK_HAVE_PREVIEW
#include "preview/preview_sheet.h"
#endif
#if defined(PELLWICK_HAVE_PREVIEW) && !defined(PELLWICK_PREVIEW_LINKED)
#include <dlfcn.h>
#include <unistd.h>
#endif

namespace pellwick::cli {

#ifdef PELLWICK_HAVE_PREVIEW

namespace {

using DrawSheetFunction = bool (*)(const preview::Take&, std::string&, std::string&);

#ifdef PELLWICK_PREVIEW_LINKED

DrawSheetFunction SheetPainter(std::string&) { return preview::DrawSheet; }

#else

// The folder of the running executable, with its final "/".
std::string ExecutableFolder() {
  std::string path(4096, '\0');
  const ssize_t length = readlink("/proc/self/exe", path.data(), path.size());
  if (length <= 0 || static_cast<std::size_t>(length) >= path.size()) return "";
  path.resize(static_cast<std::size_t>(length));
  return path.substr(0, path.rfind('/') + 1);
}

// The painter of the preview module, opened once: from the executable's
// folder (the build tree), else from the library folder it is installed
// in. Only these two fixed places are tried, never a search path.
DrawSheetFunction SheetPainter(std::string& problem) {
  static DrawSheetFunction painter = nullptr;
  static std::string failure;
  if (painter != nullptr || !failure.empty()) {
    problem = failure;
    return painter;
  }
  const std::string folder = ExecutableFolder();
  for (const char* name : {PELLWICK_PREVIEW_MODULE, PELLWICK_PREVIEW_MODULE_INSTALLED}) {
    const std::string path = folder + name;
    // A missing module is an optional part not installed (the converter
    // itself needs no Qt): it counts only when neither place has it.
    if (access(path.c_str(), F_OK) != 0) continue;
    void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr) {
      if (failure.empty())
        failure = std::string("cannot load the preview painter (") + dlerror() + ")";
      continue;
    }
    // The module stays loaded for the rest of the process.
    painter = reinterpret_cast<DrawSheetFunction>(dlsym(module, "pellwick_preview_draw_sheet"));
    if (painter != nullptr) break;
    failure = path + " has no preview painter";
  }
  if (painter == nullptr && failure.empty())
    failure =
        "the preview painter is not installed (pellwick-preview.so, in the package "
        "pellwick-preview)";
  if (painter != nullptr) failure.clear();
  problem = failure;
  return painter;
}

#endif

}  // namespace

bool PreviewAvailable(std::string& problem) { return SheetPainter(problem) != nullptr; }

bool WritePreview(const std::string& bvhPath, const std::string& pngPath, std::string& problem) {
  BvhJointPositions bvh;
  if (!bvh.Read(bvhPath, problem)) return false;
  preview::Take take;
  const std::size_t slash = bvhPath.find_last_of('/');
  take.title = slash == std::string::npos ? bvhPath : bvhPath.substr(slash + 1);
  take.title += "   " + bvh.FramesText();
  take.parents = bvh.Parents();
  for (const int f : preview::EvenlySpacedFrames(bvh.FrameCount())) {
    preview::Frame frame;
    frame.number = f + 1;
    for (const std::array<double, 3>& point : bvh.Positions(f)) {
      frame.points.push_back({point[0], point[1], point[2]});
    }
    take.frames.push_back(std::move(frame));
  }
  const DrawSheetFunction drawSheet = SheetPainter(problem);
  std::string png;
  if (drawSheet == nullptr || !drawSheet(take, png, problem)) return false;
  // Like the BVH file: complete or absent, and never written through an
  // existing name (a file or a link placed there meanwhile).
  const int error = WriteWholeNewFile(pngPath, png);
  if (error == 0) return true;
  problem = error == EEXIST ? pngPath + " already exists; nothing was overwritten"
                            : "cannot write " + pngPath + ": " + std::strerror(error);
  return false;
}

#else

bool PreviewAvailable(std::string& problem) {
  problem = "this build has no Qt to draw it";
  return false;
}

bool WritePreview(const std::string&, const std::string&, std::string& problem) {
  problem = "this pellwick-convert was built without Qt, which draws previews";
  return false;
}

#endif

}  // namespace pellwick::cli
