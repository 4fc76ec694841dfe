// Benchmarks of the conversion stages on a generated 31-joint take.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "convert/convert.h"
#include "edit/gltf_writer.h"
#include "formats/amc_reader.h"
#include "formats/asf_reader.h"
#include "formats/bvh_writer.h"
#include "formats/line_normalise.h"
#include "model/mocap_model.h"
#include "motion/motion_line.h"
#include "motion/reference_motion_line.h"
#include "support/detail/four_decimal_lines.h"
#include "support/diagnostics.h"
#include "support/number_read.h"
#include "support/number_write.h"
#include "support/text_file.h"
#include "testing/convert_file_set.h"
#include "testing/fill_frame.h"
#include "testing/synthetic_take.h"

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

// Cutting the motion text into lines and normalising them in place (on a
// fresh copy each time, since normalising changes the text).
void BM_CutAndNormaliseLines(benchmark::State& state) {
  const std::string text = pellwick::synthetic::MotionText(20000);
  std::string copy;
  for (auto _ : state) {
    state.PauseTiming();
    copy = text;
    state.ResumeTiming();
    std::size_t characters = 0;
    pellwick::LineCutter cutter(copy.data(), copy.size());
    for (std::span<char> line; cutter.Next(line);) {
      characters += pellwick::NormaliseLine(line).size();
    }
    benchmark::DoNotOptimize(characters);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_CutAndNormaliseLines)->Unit(benchmark::kMillisecond);

// The numbers of one motion line, as the motion reader reads them.
void BM_ParseNumbers(benchmark::State& state) {
  const std::string_view line = "-0.629535 4.65229 22.5467 3.64024e-015 -6.75868e-015 136.231";
  std::vector<double> values;
  for (auto _ : state) {
    pellwick::ParseNumbers(line, values, ' ');
    benchmark::DoNotOptimize(values.data());
  }
  state.SetItemsProcessed(state.iterations() * 6);
}
BENCHMARK(BM_ParseNumbers);

// Motion-line numbers with four decimals, as the BVH writer writes them.
void BM_WriteFixed(benchmark::State& state) {
  const double values[] = {-0.629535, 4.65229,    22.5467, -0.0,
                           136.231,   -179.99991, 9.37216, 0.00005};
  char buffer[8 * pellwick::kMaxFixedChars];
  for (auto _ : state) {
    char* end = buffer;
    for (const double v : values) end = pellwick::WriteFixed(end, v, 4);
    benchmark::DoNotOptimize(end);
  }
  state.SetItemsProcessed(state.iterations() * 8);
}
BENCHMARK(BM_WriteFixed);

// The same over a table of varied values, as in a real take: joint angles of
// one to three integer digits and either sign, and some root positions, so
// that branches on length and sign cannot be learnt.
void BM_WriteFixedVaried(benchmark::State& state) {
  std::mt19937_64 random(7);
  std::uniform_real_distribution<double> angle(-180.0, 180.0);
  std::uniform_real_distribution<double> position(-2000.0, 2000.0);
  std::vector<double> values(4096);
  for (std::size_t i = 0; i < values.size(); ++i) {
    values[i] = i % 16 == 0 ? position(random) : angle(random) / (i % 3 == 0 ? 20.0 : 1.0);
  }
  std::vector<char> buffer(values.size() * pellwick::kMaxFixedChars);
  for (auto _ : state) {
    char* end = buffer.data();
    for (const double v : values) end = pellwick::WriteFixed(end, v, 4);
    benchmark::DoNotOptimize(end);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(values.size()));
}
BENCHMARK(BM_WriteFixedVaried);

void BM_ReadAsf(benchmark::State& state) {
  const Take& take = BigTake();
  for (auto _ : state) {
    pellwick::MocapModel model;
    benchmark::DoNotOptimize(ReadAsf(take.asf, model));
  }
}
BENCHMARK(BM_ReadAsf);

void BM_ReadAmc(benchmark::State& state) {
  const Take& take = BigTake();
  for (auto _ : state) {
    pellwick::MocapModel model;
    ReadAsf(take.asf, model);
    benchmark::DoNotOptimize(ReadAmc(take.amc, model));
  }
  state.SetItemsProcessed(state.iterations() * take.frames);
}
BENCHMARK(BM_ReadAmc)->Unit(benchmark::kMillisecond);

// The motion read as a one-pass conversion reads it: the frames handed on
// 64 at a time and dropped, so that the tables stay small and in the cache
// and the time is the reader's loop.
void BM_ReadAmcHandedOn(benchmark::State& state) {
  const Take& take = BigTake();
  for (auto _ : state) {
    state.PauseTiming();
    pellwick::MocapModel model;
    ReadAsf(take.asf, model);
    state.ResumeTiming();
    pellwick::AmcReadOptions options;
    options.framesPerCall = 64;
    options.framesRead = [&model](int, const pellwick::MotionTextRead&) {
      model.root->frames.DropRecords();
      for (auto& [name, bone] : model.bones) bone->frames.DropRecords();
      return true;
    };
    benchmark::DoNotOptimize(ReadAmc(take.amc, model, options));
  }
  state.SetItemsProcessed(state.iterations() * take.frames);
}
BENCHMARK(BM_ReadAmcHandedOn)->Unit(benchmark::kMillisecond);

void BM_ConvertFrames(benchmark::State& state) {
  const Take& take = BigTake();
  pellwick::MocapModel model;
  ReadAsf(take.asf, model);
  ReadAmc(take.amc, model);
  std::vector<double> values;
  for (auto _ : state) {
    for (int i = 0; i < model.frameCount; ++i) {
      values.clear();
      pellwick::reference::AppendMotionLine(*model.root, i, values);
    }
    benchmark::DoNotOptimize(values.data());
  }
  state.SetItemsProcessed(state.iterations() * take.frames);
}
BENCHMARK(BM_ConvertFrames)->Unit(benchmark::kMillisecond);

// The writer's path: the hierarchy walked once, then every frame.
void BM_MotionLineConverter(benchmark::State& state) {
  const Take& take = BigTake();
  pellwick::MocapModel model;
  ReadAsf(take.asf, model);
  ReadAmc(take.amc, model);
  const pellwick::MotionLines converter(*model.root);
  std::vector<double> values(converter.ValueCount());
  for (auto _ : state) {
    for (int i = 0; i < model.frameCount; ++i) FillFrame(converter, i, values.data());
    benchmark::DoNotOptimize(values.data());
  }
  state.SetItemsProcessed(state.iterations() * take.frames);
}
BENCHMARK(BM_MotionLineConverter)->Unit(benchmark::kMillisecond);

// The same in batches of frames, as the writer converts them.
void BM_MotionLineConverterBatches(benchmark::State& state) {
  const Take& take = BigTake();
  pellwick::MocapModel model;
  ReadAsf(take.asf, model);
  ReadAmc(take.amc, model);
  const pellwick::MotionLines converter(*model.root);
  constexpr int kBatch = 256;
  std::vector<double> values(converter.ValueCount() * kBatch);
  for (auto _ : state) {
    for (int i = 0; i < model.frameCount; i += kBatch) {
      converter.FillFrames(i, std::min(kBatch, model.frameCount - i), values.data());
    }
    benchmark::DoNotOptimize(values.data());
  }
  state.SetItemsProcessed(state.iterations() * take.frames);
}
BENCHMARK(BM_MotionLineConverterBatches)->Unit(benchmark::kMillisecond);

// The numbers of the big take's first `frames` motion lines (all of them
// for frames < 0), converted beforehand, and how many a line holds.
struct ConvertedLines {
  std::vector<double> values;
  std::size_t count = 0;
  // Room for one line as the BVH writer gives it.
  std::vector<char> Buffer() const {
    return std::vector<char>(count * (pellwick::kMaxFixedChars + 1) + 2);
  }
};

ConvertedLines ConvertBigTake(int frames) {
  const Take& take = BigTake();
  pellwick::MocapModel model;
  ReadAsf(take.asf, model);
  ReadAmc(take.amc, model);
  if (frames < 0) frames = model.frameCount;
  const pellwick::MotionLines converter(*model.root);
  ConvertedLines lines;
  lines.count = converter.ValueCount();
  lines.values.resize(lines.count * static_cast<std::size_t>(frames));
  converter.FillFrames(0, frames, lines.values.data());
  return lines;
}

// Formatting the motion lines of the big take, as the BVH writer does, from
// numbers converted beforehand and into a reused buffer: neither the
// conversion nor the file.
void BM_FormatMotionLines(benchmark::State& state) {
  const Take& take = BigTake();
  const ConvertedLines lines = ConvertBigTake(-1);
  const std::vector<double>& values = lines.values;
  const std::size_t count = lines.count;
  std::vector<char> buffer = lines.Buffer();
  std::int64_t bytes = 0;
  for (auto _ : state) {
    for (std::size_t at = 0; at < values.size(); at += count) {
      char* end =
          pellwick::WriteFourDecimalsSeparated(buffer.data(), values.data() + at, count, ' ');
      end[-1] = '\r';
      *end++ = '\n';
      bytes += end - buffer.data();
      benchmark::DoNotOptimize(buffer.data());
    }
  }
  state.SetBytesProcessed(bytes);
  state.SetItemsProcessed(state.iterations() * take.frames);
}
BENCHMARK(BM_FormatMotionLines)->Unit(benchmark::kMillisecond);

// The same lines by each line writer the machine has (0: the baseline, two
// numbers a vector; 1: AVX2, four), one batch of 64 frames at a time as the
// BVH writer has them, so that the numbers come from the cache.
void BM_FormatMotionLinesEach(benchmark::State& state) {
  const auto writers = pellwick::detail::FourDecimalLineWriters();
  const auto index = static_cast<std::size_t>(state.range(0));
  if (index >= writers.size()) {
    state.SkipWithError("no such line writer on this machine");
    return;
  }
  const pellwick::detail::FourDecimalLineWriter write = writers[index];
  constexpr int kBatch = 64;
  const ConvertedLines lines = ConvertBigTake(kBatch);
  const std::vector<double>& values = lines.values;
  const std::size_t count = lines.count;
  std::vector<char> buffer = lines.Buffer();
  std::int64_t bytes = 0;
  for (auto _ : state) {
    for (std::size_t at = 0; at < values.size(); at += count) {
      char* const end = write(buffer.data(), values.data() + at, count, ' ');
      bytes += end - buffer.data();
      benchmark::DoNotOptimize(buffer.data());
    }
  }
  state.SetBytesProcessed(bytes);
  state.SetItemsProcessed(state.iterations() * kBatch);
}
BENCHMARK(BM_FormatMotionLinesEach)->Arg(0)->Arg(1);

// The whole write: hierarchy, conversion, number writing and the file.
void BM_WriteBvh(benchmark::State& state) {
  const Take& take = BigTake();
  pellwick::MocapModel model;
  ReadAsf(take.asf, model);
  ReadAmc(take.amc, model);
  const std::string bvh = take.dir + "/write.bvh";
  for (auto _ : state) {
    std::remove(bvh.c_str());
    benchmark::DoNotOptimize(WriteBvh(model, bvh));
  }
  std::remove(bvh.c_str());
  state.SetItemsProcessed(state.iterations() * take.frames);
}
BENCHMARK(BM_WriteBvh)->Unit(benchmark::kMillisecond);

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

// The same conversion to binary glTF, its keys made while the motion is
// read; against BM_ConvertFileSet, what glTF costs beyond BVH. The units
// note goes to the result, not to the terminal.
void BM_ConvertFileSetGlb(benchmark::State& state) {
  const Take& take = BigTake();
  const std::string glb = take.dir + "/take.glb";
  for (auto _ : state) {
    std::remove(glb.c_str());
    const pellwick::ConversionResult result = pellwick::ConvertFiles(take.asf, take.amc, glb);
    benchmark::DoNotOptimize(result.outcome);
  }
  std::remove(glb.c_str());
  state.SetItemsProcessed(state.iterations() * take.frames);
}
BENCHMARK(BM_ConvertFileSetGlb)->Unit(benchmark::kMillisecond);

// The staged glTF writer alone, from a model read whole, into memory: the
// edits, the keys and the layout of the file.
void BM_WriteGltf(benchmark::State& state) {
  const Take& take = BigTake();
  pellwick::MocapModel model;
  ReadAsf(take.asf, model);
  ReadAmc(take.amc, model);
  std::vector<pellwick::Diagnostic> notes;
  const pellwick::ScopedDiagnostics collect(notes);
  for (auto _ : state) {
    std::string bytes;
    benchmark::DoNotOptimize(pellwick::WriteGltf(model, "take.glb", {},
                                                 pellwick::OutputFormat::kGlb, "take.asf", &bytes));
    notes.clear();
  }
  state.SetItemsProcessed(state.iterations() * take.frames);
}
BENCHMARK(BM_WriteGltf)->Unit(benchmark::kMillisecond);

// The whole write for skeletons of growing width, per joint and frame
// (items): the cost per joint-frame should stay flat as the skeleton
// widens. 20,000 frames at 31 joints, fewer for the wider ones so that each
// take holds about the same number of joint-frames.
void BM_WriteBvhWidth(benchmark::State& state) {
  const int joints = static_cast<int>(state.range(0));
  const int frames = static_cast<int>(620000 / joints);
  char pattern[] = "/tmp/pellwick-bench-XXXXXX";
  const std::string dir = mkdtemp(pattern);
  const std::string asf = dir + "/wide.asf";
  const std::string amc = dir + "/wide.amc";
  const std::string bvh = dir + "/wide.bvh";
  std::ofstream(asf, std::ios::binary) << pellwick::synthetic::WideSkeletonText(joints);
  std::ofstream(amc, std::ios::binary) << pellwick::synthetic::WideMotionText(joints, frames);
  pellwick::MocapModel model;
  ReadAsf(asf, model);
  ReadAmc(amc, model);
  for (auto _ : state) {
    std::remove(bvh.c_str());
    benchmark::DoNotOptimize(WriteBvh(model, bvh));
  }
  std::remove(bvh.c_str());
  std::remove(asf.c_str());
  std::remove(amc.c_str());
  rmdir(dir.c_str());
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(joints) * frames);
}
BENCHMARK(BM_WriteBvhWidth)
    ->Arg(31)
    ->Arg(100)
    ->Arg(300)
    ->Arg(1000)
    ->Arg(2000)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
