#include "cli/preview.h"

#include "core/bvh_reader.h"
#include "support/numbers.h"

#ifdef PELLWICK_HAVE_PREVIEW
#include "app/preview_sheet.h"
#endif

namespace pellwick::cli {

#ifdef PELLWICK_HAVE_PREVIEW

bool PreviewAvailable() { return true; }

bool WritePreview(const std::string& bvhPath, const std::string& pngPath, std::string& problem) {
  BvhDocument bvh;
  const BvhParseResult parsed = ReadBvhFile(bvhPath, bvh);
  if (!parsed) {
    problem = bvhPath + (parsed.line > 0 ? ", line " + std::to_string(parsed.line) : "") + ": " +
              parsed.description;
    return false;
  }
  preview::Take take;
  const std::size_t slash = bvhPath.find_last_of('/');
  take.title = slash == std::string::npos ? bvhPath : bvhPath.substr(slash + 1);
  take.title += "   ";
  AppendInt(take.title, bvh.frameCount);
  take.title += " frames, frame time ";
  AppendFixed(take.title, bvh.frameTime, 6);
  take.title += " s";
  for (const BvhJoint& joint : bvh.joints) take.parents.push_back(joint.parent);

  std::vector<JointPose> poses;
  for (const int f : preview::EvenlySpacedFrames(bvh.frameCount)) {
    ComputeBvhPoses(bvh, f, poses);
    preview::Frame frame;
    frame.number = f + 1;
    for (const JointPose& pose : poses) {
      frame.points.push_back({pose.position.x, pose.position.y, pose.position.z});
    }
    take.frames.push_back(std::move(frame));
  }
  return preview::WriteSheet(take, pngPath, problem);
}

#else

bool PreviewAvailable() { return false; }

bool WritePreview(const std::string&, const std::string&, std::string& problem) {
  problem = "this pellwick-convert was built without Qt, which draws previews";
  return false;
}

#endif

}  // namespace pellwick::cli
