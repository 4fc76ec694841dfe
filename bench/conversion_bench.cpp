// Benchmarks of the conversion stages on a generated 31-joint take.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "bench/synthetic_take.h"
#include "core/convert.h"
#include "core/mocap_model.h"

namespace {

// Writes the synthetic take once per process into a scratch folder.
struct Take {
  std::string dir;
  std::string asf;
  std::string amc;
  int frames;

  explicit Take(int frameCount) : frames(frameCount) {
    char pattern[] = "/tmp/pellwick-bench-XXXXXX";
    dir = mkdtemp(pattern);
    asf = dir + "/take.asf";
    amc = dir + "/take.amc";
    std::ofstream(asf, std::ios::binary) << pellwick::synthetic::SkeletonText();
    std::ofstream(amc, std::ios::binary) << pellwick::synthetic::MotionText(frames);
  }
  ~Take() {
    std::remove(asf.c_str());
    std::remove(amc.c_str());
    rmdir(dir.c_str());
  }
};

const Take& BigTake() {
  static const Take take(100000);
  return take;
}

void BM_ReadAsf(benchmark::State& state) {
  const Take& take = BigTake();
  for (auto _ : state) {
    pellwick::MocapModel model;
    benchmark::DoNotOptimize(model.ReadAsf(take.asf));
  }
}
BENCHMARK(BM_ReadAsf);

void BM_ReadAmc(benchmark::State& state) {
  const Take& take = BigTake();
  for (auto _ : state) {
    pellwick::MocapModel model;
    model.ReadAsf(take.asf);
    benchmark::DoNotOptimize(model.ReadAmc(take.amc));
  }
  state.SetItemsProcessed(state.iterations() * take.frames);
}
BENCHMARK(BM_ReadAmc)->Unit(benchmark::kMillisecond);

void BM_ConvertFrames(benchmark::State& state) {
  const Take& take = BigTake();
  pellwick::MocapModel model;
  model.ReadAsf(take.asf);
  model.ReadAmc(take.amc);
  std::vector<double> values;
  for (auto _ : state) {
    for (int i = 0; i < model.frameCount; ++i) {
      values.clear();
      model.root->ConvertFrame(i, values);
    }
    benchmark::DoNotOptimize(values.data());
  }
  state.SetItemsProcessed(state.iterations() * take.frames);
}
BENCHMARK(BM_ConvertFrames)->Unit(benchmark::kMillisecond);

void BM_ConvertFileSet(benchmark::State& state) {
  const Take& take = BigTake();
  const std::string bvh = take.dir + "/take.bvh";
  for (auto _ : state) {
    std::remove(bvh.c_str());
    benchmark::DoNotOptimize(pellwick::ConvertFileSet(take.asf, take.amc, bvh));
  }
  std::remove(bvh.c_str());
  state.SetItemsProcessed(state.iterations() * take.frames);
}
BENCHMARK(BM_ConvertFileSet)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
