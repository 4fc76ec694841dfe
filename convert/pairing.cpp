/*
 * Finds the skeleton (.asf) for each motion (.amc) by the text of the paths alone; no file is
 * opened. PairTakes first files every skeleton under its folder and stem, then looks up each
 * motion, so skeletons may come after the motions that need them. Each motion yields one
 * MotionPairing, holding either a skeleton with the rule that chose it or a problem, with the
 * candidates if there are some. AddPairingHint works on diagnostics instead, adding to an error
 * about a missing bone that the pairing may be the cause.
 */
#include "convert/pairing.h"

#include <unordered_map>
#include <unordered_set>

#include "support/message_quoting.h"

namespace pellwick {
namespace {

// Candidates named in a problem; the rest are counted.
constexpr std::size_t kNamedCandidates = 5;

// Only the path's letters are folded, and only A to Z, so lowerExtension must be given in lower
// case; ".ASF" then matches ".asf".
bool EndsWithExtension(std::string_view path, std::string_view lowerExtension) {
  if (path.size() < lowerExtension.size()) return false;
  const std::string_view end = path.substr(path.size() - lowerExtension.size());
  for (std::size_t i = 0; i < end.size(); ++i) {
    const char c = end[i] >= 'A' && end[i] <= 'Z' ? static_cast<char>(end[i] - 'A' + 'a') : end[i];
    if (c != lowerExtension[i]) return false;
  }
  return true;
}

// Both separators count on every platform. A path without one starts its name at 0.
std::size_t NameStart(std::string_view path) {
  const std::size_t cut = path.find_last_of("/\\");
  return cut == std::string_view::npos ? 0 : cut + 1;
}

// Keeps the closing separator, and is empty for a bare name. Folders are compared as text, so "a/"
// and "./a/" are two different ones.
std::string_view FolderOf(std::string_view path) { return path.substr(0, NameStart(path)); }

// The base name without its four-character extension (".asf", ".amc").
std::string_view StemOf(std::string_view path) {
  const std::size_t start = NameStart(path);
  // Only for paths that passed IsSkeletonPath or IsMotionPath: on a name shorter than four
  // characters the unsigned subtraction would wrap. For "s/07_01.amc" it is 11 - 2 - 4 = 5
  // characters, "07_01".
  return path.substr(start, path.size() - start - 4);
}

// "07_01" gives "07"; a stem without "_" is its own prefix.
std::string_view SubjectPrefix(std::string_view stem) { return stem.substr(0, stem.find('_')); }

std::string CandidateList(const std::vector<std::string>& candidates) {
  std::string list;
  for (std::size_t i = 0; i < candidates.size() && i < kNamedCandidates; ++i) {
    if (i > 0) list += ", ";
    list += candidates[i];
  }
  // Seven candidates read as five names " and 2 more".
  if (candidates.size() > kNamedCandidates) {
    list += " and " + std::to_string(candidates.size() - kNamedCandidates) + " more";
  }
  return list;
}

// A stem can hold several skeletons, as "07.asf" and "07.ASF" in one folder do. The keys are views
// into the paths given to PairTakes, which outlive this index.
struct FolderSkeletons {
  std::vector<std::size_t> all;  // indexes into the skeleton list
  std::unordered_map<std::string_view, std::vector<std::size_t>> byStem;
};

}  // namespace

bool IsSkeletonPath(std::string_view path) {
  return EndsWithExtension(path.substr(NameStart(path)), ".asf");
}

bool IsMotionPath(std::string_view path) {
  return EndsWithExtension(path.substr(NameStart(path)), ".amc");
}

std::string_view PairingRuleName(PairingRule rule) {
  switch (rule) {
    case PairingRule::kSubjectName: return "subject name";
    case PairingRule::kOnlyInFolder: return "only in folder";
    case PairingRule::kOnlyGiven: return "only given";
    case PairingRule::kNone: break;
  }
  return "none";
}

// Rules are tried from the narrowest: the subject's name in the motion's folder, the folder's only
// skeleton, then the only skeleton given. A folder with any skeleton settles the matter itself;
// those elsewhere are not considered.
std::vector<MotionPairing> PairTakes(const std::vector<std::string>& paths) {
  std::vector<std::string_view> skeletons;
  std::unordered_set<std::string_view> seen;
  std::unordered_map<std::string_view, FolderSkeletons> folders;
  for (const std::string& path : paths) {
    // A skeleton path given twice counts once; otherwise it would rival itself and make the choice
    // ambiguous. Motions are not filtered this way.
    if (!IsSkeletonPath(path) || !seen.insert(path).second) continue;
    FolderSkeletons& folder = folders[FolderOf(path)];
    folder.all.push_back(skeletons.size());
    folder.byStem[StemOf(path)].push_back(skeletons.size());
    skeletons.push_back(path);
  }
  const auto names = [&skeletons](const std::vector<std::size_t>& indexes) {
    std::vector<std::string> list;
    list.reserve(indexes.size());
    for (const std::size_t index : indexes) list.emplace_back(skeletons[index]);
    return list;
  };

  std::vector<MotionPairing> pairings;
  for (const std::string& path : paths) {
    if (!IsMotionPath(path)) continue;
    // The reference holds only until the next emplace_back, so it is used within this turn alone.
    MotionPairing& pairing = pairings.emplace_back();
    pairing.motion = path;
    const std::string_view prefix = SubjectPrefix(StemOf(path));
    const auto folder = folders.find(FolderOf(path));
    const std::string start = "No skeleton for " + path + ": ";
    if (folder != folders.end()) {
      const FolderSkeletons& here = folder->second;
      const auto named = here.byStem.find(prefix);
      // Two or more of that name are reported, not guessed between.
      if (named != here.byStem.end() && named->second.size() == 1) {
        pairing.skeleton = skeletons[named->second.front()];
        pairing.rule = PairingRule::kSubjectName;
      } else if (named != here.byStem.end()) {
        pairing.candidates = names(named->second);
        pairing.problem = start + std::to_string(pairing.candidates.size()) +
                          " skeletons of its folder are named " + std::string(prefix) + ": " +
                          CandidateList(pairing.candidates);
      } else if (here.all.size() == 1) {
        pairing.skeleton = skeletons[here.all.front()];
        pairing.rule = PairingRule::kOnlyInFolder;
      } else {
        pairing.candidates = names(here.all);
        pairing.problem = start + "its folder holds " + std::to_string(here.all.size()) +
                          " skeletons, and none is named " + std::string(prefix) +
                          ".asf: " + CandidateList(pairing.candidates);
      }
    } else if (skeletons.size() == 1) {
      pairing.skeleton = skeletons.front();
      pairing.rule = PairingRule::kOnlyGiven;
    } else if (skeletons.empty()) {
      pairing.problem = start + "no skeleton (.asf file) is given";
    } else {
      for (const std::string_view skeleton : skeletons) pairing.candidates.emplace_back(skeleton);
      pairing.problem = start + "its folder holds no skeleton, and there are " +
                        std::to_string(skeletons.size()) +
                        " elsewhere to choose from: " + CandidateList(pairing.candidates);
    }
  }
  return pairings;
}

// Adds the hint to the first error marked boneNotInSkeleton and stops; false means no diagnostic
// was changed.
bool AddPairingHint(std::vector<Diagnostic>& diagnostics, std::string_view skeleton) {
  for (Diagnostic& diagnostic : diagnostics) {
    if (diagnostic.warning || !diagnostic.boneNotInSkeleton) continue;
    const std::size_t at = diagnostic.hintAt;
    // std::string::insert throws for a position past the end; one equal to the size appends.
    if (at > diagnostic.text.size()) continue;
    const std::string hint = " (" + QuoteInput(skeleton) +
                             " was paired with this motion by its name and folder: a skeleton "
                             "without the motion's bones is usually another subject's)";
    diagnostic.text.insert(at, hint);
    // Moves the position past the new text, so that a further hint would follow this one.
    diagnostic.hintAt += hint.size();
    return true;
  }
  return false;
}

}  // namespace pellwick
