// The folder mode's batch: the takes under a folder, paired by the rule of
// convert/pairing.h, as the sets of the batch runner (convert/batch_runner.h),
// with their outputs at the same relative places under another folder.
//
// FindTakes walks the input folder (its subfolders too when recursive) and
// lists the skeletons and motions (convert/pairing.h's extensions) by
// their paths relative to it, joined with "/": the files of a folder in
// byte order of their names, then its subfolders in the same order. Links
// to folders are not entered. A folder that cannot be read gives a message
// ("Error: Can not open directory in/07: Permission denied !"), and the
// walk goes on.
//
// PlanFolder pairs the takes found by their paths under the input folder
// (in + "/" + relative path, so that messages name the files as the user
// reaches them) and makes one set per motion, in the order found: the
// skeleton and motion, and the output "<out>/<folder>/<base
// name>.bvh" (07/07_12.amc -> OUT/07/07_12.bvh; another extension for
// another format). A motion without a
// skeleton is a set marked unusable whose reason is the pairing's problem,
// so that it fails with that message and counts in the summary.
//
// OutputFolders makes the folders of the outputs as the sets need them and,
// at the end, removes those it made that nothing was written into, so that
// a failed set leaves nothing behind. Several workers may call Prepare at
// once.
#pragma once

#include <mutex>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "convert/batch_lists.h"
#include "convert/pairing.h"

namespace pellwick {

struct FoundTakes {
  std::vector<std::string> paths;     // relative to the folder, "/" between names
  std::vector<std::string> problems;  // whole messages, line ends included
};

FoundTakes FindTakes(const std::string& folder, bool recursive);

struct FolderPlan {
  std::vector<ListedSet> sets;          // one per motion
  std::vector<MotionPairing> pairings;  // the same order, paths under the input folder
  std::vector<std::string> problems;    // folders that could not be read
};

// extension: the outputs' (".glb" for binary glTF, OutputExtension).
FolderPlan PlanFolder(const std::string& in, const std::string& out, bool recursive,
                      std::string_view extension = ".bvh");

// `folder` and `name` joined with one "/" (name alone when folder is empty).
std::string JoinPath(const std::string& folder, const std::string& name);

class OutputFolders {
 public:
  explicit OutputFolders(std::string root) : root_(std::move(root)) {}
  ~OutputFolders() { RemoveUnused(); }
  OutputFolders(const OutputFolders&) = delete;
  OutputFolders& operator=(const OutputFolders&) = delete;

  // Makes the folders from the root down to the one that holds bvhPath (a
  // path under the root, as PlanFolder makes them); empty, or the whole
  // message of a folder that cannot be made.
  std::string Prepare(const std::string& bvhPath);

  // Removes the folders it made that are still empty, the deepest first.
  void RemoveUnused();

 private:
  std::string root_;
  std::mutex mutex_;
  std::vector<std::string> made_;
  std::unordered_set<std::string> ready_;  // folders that exist
};

}  // namespace pellwick
