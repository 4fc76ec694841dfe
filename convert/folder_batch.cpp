/*
 * Turns a folder tree into a list of conversion sets and looks after the output folders they need.
 * The walk collects relative paths, planning puts the input folder in front for pairing and takes
 * it off again to place each output. Workers then call Prepare before writing, and RemoveUnused
 * clears up once they are done.
 */
#include "convert/folder_batch.h"

#include <algorithm>
#include <utility>

#include "support/error_report.h"
#include "support/folder_entries.h"

namespace pellwick {
namespace {

bool Separator(char c) { return c == '/' || c == '\\'; }

// Recursion passes the unchanged root and a growing relative path, so found paths stay relative to
// the root at any depth.
void Walk(const std::string& root, const std::string& relative, bool recursive, FoundTakes& found) {
  std::vector<FolderEntry> entries;
  std::string problem;
  const std::string here = relative.empty() ? root : JoinPath(root, relative);
  if (!ListFolder(here, entries, problem)) {
    found.problems.push_back(
        FormatErrorMessage(kCannotOpenDirectory, here + ": " + problem, nullptr, 0));
    // Only this subtree is skipped; the caller's loop carries on with the next folder.
    return;
  }
  // Sorting makes the plan independent of the order in which the platform lists entries.
  std::sort(entries.begin(), entries.end(),
            [](const FolderEntry& a, const FolderEntry& b) { return a.name < b.name; });
  for (const FolderEntry& entry : entries) {
    if (entry.kind == EntryKind::kFile &&
        (IsSkeletonPath(entry.name) || IsMotionPath(entry.name))) {
      found.paths.push_back(JoinPath(relative, entry.name));
    }
  }
  if (!recursive) return;
  for (const FolderEntry& entry : entries) {
    if (entry.kind == EntryKind::kFolder) Walk(root, JoinPath(relative, entry.name), true, found);
  }
}

}  // namespace

std::string JoinPath(const std::string& folder, const std::string& name) {
  if (folder.empty()) return name;
  return Separator(folder.back()) ? folder + name : folder + "/" + name;
}

FoundTakes FindTakes(const std::string& folder, bool recursive) {
  FoundTakes found;
  Walk(folder, {}, recursive, found);
  return found;
}

FolderPlan PlanFolder(const std::string& in, const std::string& out, bool recursive,
                      std::string_view extension) {
  FolderPlan plan;
  FoundTakes found = FindTakes(in, recursive);
  plan.problems = std::move(found.problems);
  // Paired under the input folder's name, so that messages name the files
  // as the user reaches them.
  const std::string prefix = in.empty() ? in : JoinPath(in, "");
  for (std::string& path : found.paths) path.insert(0, prefix);
  plan.pairings = PairTakes(found.paths);
  plan.sets.reserve(plan.pairings.size());
  for (const MotionPairing& pairing : plan.pairings) {
    ListedSet set;
    set.asfPath = pairing.skeleton;
    set.amcPath = pairing.motion;
    const std::string relative = pairing.motion.substr(prefix.size());
    // The motion extension is four characters: 07/07_12.amc has 12, so the first 8 are kept and
    // the new extension follows.
    set.bvhPath = JoinPath(out, relative.substr(0, relative.size() - 4) + std::string(extension));
    set.unusable = pairing.problem;
    plan.sets.push_back(std::move(set));
  }
  return plan;
}

std::string OutputFolders::Prepare(const std::string& bvhPath) {
  // The folders between the root and the file, each made once.
  std::vector<std::string> chain{root_};
  // Starts past the separator after the root: with root OUT, OUT/07/a.bvh adds only OUT/07.
  for (std::size_t at = root_.size() + 1; at < bvhPath.size(); ++at) {
    if (Separator(bvhPath[at])) chain.push_back(bvhPath.substr(0, at));
  }
  // Held while folders are made, so two workers never make the same one and parents enter made_
  // before their children.
  const std::lock_guard lock(mutex_);
  for (const std::string& folder : chain) {
    if (folder.empty() || ready_.count(folder) != 0) continue;
    std::string problem;
    if (MakeFolder(folder, problem)) {
      made_.push_back(folder);
    } else if (!problem.empty()) {
      // An empty problem means the folder was already there: it becomes ready but not made, so it
      // is never removed.
      return FormatErrorMessage(kCannotCreateDirectory, folder + ": " + problem, nullptr, 0);
    }
    ready_.insert(folder);
  }
  return {};
}

void OutputFolders::RemoveUnused() {
  const std::lock_guard lock(mutex_);
  // Backwards, because a parent is empty only after its children are gone.
  for (auto folder = made_.rbegin(); folder != made_.rend(); ++folder) RemoveEmptyFolder(*folder);
  made_.clear();
  ready_.clear();
}

}  // namespace pellwick
