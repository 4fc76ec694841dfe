// The shapes the fast paths of SinCos and Asin are written for: one double,
// a group of four doubles (a GCC vector, one AVX2 register) and a group of
// two (one SSE2 register); the lane functions run pairs of groups
// (pair_lanes.h), four-double groups where the processor has AVX2 and
// two-double groups elsewhere. The kernels are templates over the shape, so
// that the scalar functions and the lane functions perform the same IEEE
// operations on every lane, in the same order: the results agree bit for
// bit.
//
// For each shape: D is the value type, M the mask type of a comparison
// (bool, or a vector of 64-bit integers that are all ones or all zeros),
// U the type of the bit patterns (uint64_t or its vector).
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>

#include "math/detail/double_double.h"

namespace pellwick::math_detail {

struct OneLane {
  using D = double;
  using M = bool;
  using U = std::uint64_t;
  using I = std::int64_t;
  static constexpr int kCount = 1;

  PELLWICK_MATH_INLINE static D Splat(double d) { return d; }
  PELLWICK_MATH_INLINE static U Bits(D d) {
    U bits;
    std::memcpy(&bits, &d, sizeof bits);
    return bits;
  }
  PELLWICK_MATH_INLINE static D Select(M m, D a, D b) { return m ? a : b; }
  PELLWICK_MATH_INLINE static D Sqrt(D d) { return std::sqrt(d); }
  PELLWICK_MATH_INLINE static I Index(U bits, unsigned mask) { return static_cast<I>(bits & mask); }
  PELLWICK_MATH_INLINE static M IndexEquals(I a, std::int64_t b) { return a == b; }
  // Four consecutive doubles table[i * stride + offset ...] as c0 .. c3.
  PELLWICK_MATH_INLINE static void LookupFour(const double* table, I i, int stride, int offset,
                                              D& c0, D& c1, D& c2, D& c3) {
    const double* row = table + i * stride + offset;
    c0 = row[0];
    c1 = row[1];
    c2 = row[2];
    c3 = row[3];
  }
  PELLWICK_MATH_INLINE static bool All(M m) { return m; }
  PELLWICK_MATH_INLINE static bool Any(M m) { return m; }
};

// The group functions are always inlined into their callers, so the
// 32-byte vectors never cross a call; GCC's note that passing them would
// change the calling convention without AVX does not apply.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpsabi"

// What the vector shapes share: a group of N doubles D, its comparison
// masks M and its bit patterns U, and the operations that read the same
// for every width. The width-specific ones (Splat, Sqrt, LookupFour, All,
// Any) are the shapes' own.
template <class VD, class VM, class VU, int N>
struct VectorShape {
  using D = VD;
  using M = VM;
  using U = VU;
  using I = M;
  static constexpr int kCount = N;

  // The first count (1 to N) values at x; the lanes beyond hold 0.
  PELLWICK_MATH_INLINE static D Load(const double* x, int count) {
    D lanes{};
    if (count == kCount) {
      std::memcpy(&lanes, x, sizeof lanes);
    } else {
      for (int k = 0; k < count; ++k) lanes[k] = x[k];
    }
    return lanes;
  }
  PELLWICK_MATH_INLINE static U Bits(D d) { return (U)d; }  // the same bits
  PELLWICK_MATH_INLINE static D Select(M m, D a, D b) { return m ? a : b; }
  PELLWICK_MATH_INLINE static I Index(U bits, unsigned mask) {
    return (I)bits & static_cast<std::int64_t>(mask);
  }
  PELLWICK_MATH_INLINE static M IndexEquals(I a, std::int64_t b) { return a == b; }
  PELLWICK_MATH_INLINE static bool Lane(M m, int k) { return m[k] != 0; }
};

typedef double FourDoubles __attribute__((vector_size(32)));
typedef std::int64_t FourMasks __attribute__((vector_size(32)));
typedef std::uint64_t FourBits __attribute__((vector_size(32)));

// A group of four doubles: one AVX2 register.
struct FourLanes : VectorShape<FourDoubles, FourMasks, FourBits, 4> {
  // The lanes i0 .. i3 of a and b together (a's lanes 0 to 3, b's 4 to 7):
  // GCC's builtin, or clang's (as emscripten builds it); the same moves.
  template <int i0, int i1, int i2, int i3>
  PELLWICK_MATH_INLINE static D Shuffle(D a, D b) {
#if defined(__clang__)
    return __builtin_shufflevector(a, b, i0, i1, i2, i3);
#else
    return __builtin_shuffle(a, b, M{i0, i1, i2, i3});
#endif
  }

  PELLWICK_MATH_INLINE static D Splat(double d) { return D{d, d, d, d}; }
  PELLWICK_MATH_INLINE static D Sqrt(D d) {
    return D{std::sqrt(d[0]), std::sqrt(d[1]), std::sqrt(d[2]), std::sqrt(d[3])};
  }
  // Four consecutive doubles of each lane's row, as four vectors: one load
  // per lane and a 4 x 4 transposition instead of sixteen single loads.
  PELLWICK_MATH_INLINE static void LookupFour(const double* table, I i, int stride, int offset,
                                              D& c0, D& c1, D& c2, D& c3) {
    D r0, r1, r2, r3;
    std::memcpy(&r0, table + i[0] * stride + offset, sizeof r0);
    std::memcpy(&r1, table + i[1] * stride + offset, sizeof r1);
    std::memcpy(&r2, table + i[2] * stride + offset, sizeof r2);
    std::memcpy(&r3, table + i[3] * stride + offset, sizeof r3);
    const D t0 = Shuffle<0, 4, 2, 6>(r0, r1);
    const D t1 = Shuffle<1, 5, 3, 7>(r0, r1);
    const D t2 = Shuffle<0, 4, 2, 6>(r2, r3);
    const D t3 = Shuffle<1, 5, 3, 7>(r2, r3);
    c0 = Shuffle<0, 1, 4, 5>(t0, t2);
    c1 = Shuffle<0, 1, 4, 5>(t1, t3);
    c2 = Shuffle<2, 3, 6, 7>(t0, t2);
    c3 = Shuffle<2, 3, 6, 7>(t1, t3);
  }
  PELLWICK_MATH_INLINE static bool All(M m) { return (m[0] & m[1] & m[2] & m[3]) != 0; }
  PELLWICK_MATH_INLINE static bool Any(M m) { return (m[0] | m[1] | m[2] | m[3]) != 0; }
};

typedef double TwoDoubles __attribute__((vector_size(16)));
typedef std::int64_t TwoMasks __attribute__((vector_size(16)));
typedef std::uint64_t TwoBits __attribute__((vector_size(16)));

// A group of two doubles: one SSE2 register, the widest the baseline
// x86-64 processor has. Groups wider than the registers would be split by
// the compiler, which handles their comparisons and selections lane by
// lane; so the baseline builds pair groups of this shape (pair_lanes.h).
struct TwoLanes : VectorShape<TwoDoubles, TwoMasks, TwoBits, 2> {
  PELLWICK_MATH_INLINE static D Splat(double d) { return D{d, d}; }
  PELLWICK_MATH_INLINE static D Sqrt(D d) { return D{std::sqrt(d[0]), std::sqrt(d[1])}; }
  // Four consecutive doubles of each lane's row, as four vectors: two loads
  // per lane and their interleavings.
  PELLWICK_MATH_INLINE static void LookupFour(const double* table, I i, int stride, int offset,
                                              D& c0, D& c1, D& c2, D& c3) {
    const double* row0 = table + i[0] * stride + offset;
    const double* row1 = table + i[1] * stride + offset;
    D a0, a1, b0, b1;
    std::memcpy(&a0, row0, sizeof a0);
    std::memcpy(&a1, row0 + 2, sizeof a1);
    std::memcpy(&b0, row1, sizeof b0);
    std::memcpy(&b1, row1 + 2, sizeof b1);
    c0 = __builtin_shufflevector(a0, b0, 0, 2);
    c1 = __builtin_shufflevector(a0, b0, 1, 3);
    c2 = __builtin_shufflevector(a1, b1, 0, 2);
    c3 = __builtin_shufflevector(a1, b1, 1, 3);
  }
  PELLWICK_MATH_INLINE static bool All(M m) { return (m[0] & m[1]) != 0; }
  PELLWICK_MATH_INLINE static bool Any(M m) { return (m[0] | m[1]) != 0; }
};

#pragma GCC diagnostic pop

}  // namespace pellwick::math_detail
