// The folder mode before any conversion: the pairing rule over the paths of
// a CMU-shaped database (112 subjects, 2,500 takes; and 100,000 takes over
// 4,000 subjects), and the walk and pairing of such a tree of empty files
// on disk (PlanFolder: listing every folder, pairing, the sets).
#include <benchmark/benchmark.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "convert/folder_batch.h"
#include "convert/pairing.h"

namespace {

std::string Number(int value) {
  std::string digits = std::to_string(value);
  if (digits.size() < 2) digits.insert(digits.begin(), '0');
  return digits;
}

// NN/NN.asf and NN/NN_MM.amc for `subjects` subjects and `takes` takes.
std::vector<std::string> DatabasePaths(int subjects, int takes) {
  std::vector<std::string> paths;
  for (int subject = 1; subject <= subjects; ++subject) {
    const std::string name = Number(subject);
    paths.push_back("cmu/" + name + "/" + name + ".asf");
    const int count = takes / subjects + (subject <= takes % subjects ? 1 : 0);
    for (int take = 1; take <= count; ++take) {
      paths.push_back("cmu/" + name + "/" + name + "_" + Number(take) + ".amc");
    }
  }
  return paths;
}

void BM_PairTakes(benchmark::State& state) {
  const std::vector<std::string> paths =
      DatabasePaths(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  for (auto _ : state) {
    std::vector<pellwick::MotionPairing> pairs = pellwick::PairTakes(paths);
    benchmark::DoNotOptimize(pairs.data());
  }
  state.SetItemsProcessed(state.iterations() * state.range(1));
}
BENCHMARK(BM_PairTakes)->Args({112, 2500})->Args({4000, 100000})->Unit(benchmark::kMillisecond);

// The CMU-shaped tree of empty files, made once per process.
struct Tree {
  std::string root;
  Tree() {
    char pattern[] = "/tmp/pellwick-pairing-bench-XXXXXX";
    root = mkdtemp(pattern);
    for (const std::string& path : DatabasePaths(112, 2500)) {
      const std::string file = root + "/" + path;
      std::filesystem::create_directories(std::filesystem::path(file).parent_path());
      std::FILE* made = std::fopen(file.c_str(), "wb");
      if (made != nullptr) std::fclose(made);
    }
  }
  ~Tree() { std::filesystem::remove_all(root); }
};

void BM_PlanFolder(benchmark::State& state) {
  static const Tree tree;
  for (auto _ : state) {
    pellwick::FolderPlan plan = pellwick::PlanFolder(tree.root, "/tmp/out", true);
    if (plan.sets.size() != 2500) state.SkipWithError("the tree does not hold 2500 takes");
    benchmark::DoNotOptimize(plan.sets.data());
  }
  state.SetItemsProcessed(state.iterations() * 2500);
}
BENCHMARK(BM_PlanFolder)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
