// PELLWICK_VECTOR_CLONES before a function asks GCC to build it twice, for
// AVX2 (four doubles per instruction) and for the baseline, and to pick one
// when the program starts. Both copies perform the same IEEE operations in
// the same order (contraction is off), so they give the same bits; the AVX2
// copy only does four lanes at a time.
//
// The picking needs ELF indirect functions, so the clones are built only
// for GCC on x86-64 ELF systems; PELLWICK_NO_VECTOR_CLONES builds the
// baseline alone (the build sets it for ThreadSanitizer, which cannot run
// the picking at start, and for platforms without indirect functions).
// Clang 14 cannot link clones of member functions, so it gets none.
//
// Where the clones are built, PELLWICK_AVX2_LANES is defined too: a
// function marked PELLWICK_AVX2_TARGET is built for AVX2 alone, for code
// whose best shape differs between AVX2 and the baseline (the math lanes);
// call it only when HasAvx2().
#pragma once

#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__) && defined(__ELF__) && \
    !defined(PELLWICK_NO_VECTOR_CLONES)
#define PELLWICK_VECTOR_CLONES [[gnu::target_clones("avx2", "default")]]
#define PELLWICK_AVX2_LANES 1
#define PELLWICK_AVX2_TARGET [[gnu::target("avx2")]]
namespace pellwick::math_detail {
inline bool HasAvx2() { return __builtin_cpu_supports("avx2"); }
}  // namespace pellwick::math_detail
#else
#define PELLWICK_VECTOR_CLONES
#endif
