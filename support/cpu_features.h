// Which processor-specific code the build has, and whether the processor
// runs it: the one test by which every vector unit (the sine, cosine and
// arcsine lanes, the joint batches, the line writer of four-decimal
// numbers) picks its code.
//
// PELLWICK_AVX2_PATHS is defined where the build has AVX2 code: on x86-64
// with GCC or Clang, but not for Windows (MinGW's GCC does not align the
// stack to the 32 bytes that AVX2 vectors kept on it need), not for
// emscripten, and not when PELLWICK_NO_AVX2_PATHS is defined (CMake's
// PELLWICK_VECTOR_CLONES=OFF, which sets it for every target). Where it is
// defined, PELLWICK_AVX2_TARGET before a function builds that function for
// AVX2 alone; call it only when HasAvx2() holds.
//
// HasAvx2() is true when the build has the AVX2 paths and the processor
// runs AVX2 (asked once, at the first call); false everywhere else. An AVX2
// path and its baseline perform the same IEEE operations in the same order
// (contraction is off), only more lanes at a time, so the choice changes
// the speed and never a bit.
#pragma once

#if (defined(__GNUC__) || defined(__clang__)) && defined(__x86_64__) && !defined(_WIN32) && \
    !defined(__EMSCRIPTEN__) && !defined(PELLWICK_NO_AVX2_PATHS)
#define PELLWICK_AVX2_PATHS 1
#define PELLWICK_AVX2_TARGET [[gnu::target("avx2")]]
#endif

namespace pellwick {

inline bool HasAvx2() {
#if defined(PELLWICK_AVX2_PATHS)
  static const bool has = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") != 0;
  }();
  return has;
#else
  return false;
#endif
}

}  // namespace pellwick
