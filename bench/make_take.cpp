// pellwick_make_take: writes a generated take to disk for whole-process
// timings.
//
//   pellwick_make_take FRAMES FOLDER [SEED] [humanoid|varied]
//
// writes FOLDER/take.asf and FOLDER/take.amc (the folder must exist).
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "testing/synthetic_take.h"

int main(int argc, char** argv) {
  if (argc < 3 || argc > 5) {
    std::fprintf(stderr, "usage: pellwick_make_take FRAMES FOLDER [SEED] [humanoid|varied]\n");
    return 2;
  }
  const int frames = std::atoi(argv[1]);
  const std::string folder = argv[2];
  const unsigned seed = argc > 3 ? static_cast<unsigned>(std::atoi(argv[3])) : 1u;
  const bool varied = argc > 4 && std::string(argv[4]) == "varied";
  namespace synthetic = pellwick::synthetic;
  std::ofstream asf(folder + "/take.asf", std::ios::binary);
  asf << (varied ? synthetic::VariedSkeletonText() : synthetic::SkeletonText());
  std::ofstream amc(folder + "/take.amc", std::ios::binary);
  amc << (varied ? synthetic::VariedMotionText(frames, seed) : synthetic::MotionText(frames, seed));
  asf.close();
  amc.close();
  if (!asf || !amc) {
    std::fprintf(stderr, "pellwick_make_take: cannot write the take in %s\n", folder.c_str());
    return 1;
  }
  return 0;
}
