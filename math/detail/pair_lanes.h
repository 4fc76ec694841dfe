// Two groups of a lane shape (lanes.h) processed together:
// PairLanes<FourLanes> is a shape of eight lanes whose every operation is
// the base shape's operation on each half, the two halves' instructions
// side by side.
//
// Why: each kernel is one long chain of dependent operations, longer than
// the processor can look ahead, so one group of four mostly waits for the
// latency of the step before. Two independent chains interleaved fill those
// waits. Every lane goes through exactly the operations of the base shape,
// so the bits are the same.
#pragma once

#include <cstdint>
#include <type_traits>

#include "math/detail/double_double.h"

namespace pellwick::math_detail {

// The lanes of two groups: a's, then b's. The lanes are doubles or 64-bit
// masks, eight bytes each.
template <class V>
struct Pair {
  static constexpr int kHalf = static_cast<int>(sizeof(V) / 8);
  V a, b;
  // Lane k (reading only).
  PELLWICK_MATH_INLINE auto operator[](int k) const { return k < kHalf ? a[k] : b[k - kHalf]; }
};

template <class S>
concept PairScalar = std::is_arithmetic_v<S>;

// Every operator the kernels use, half by half.
#define PELLWICK_PAIR_BINARY(op)                                                            \
  template <class V>                                                                        \
  PELLWICK_MATH_INLINE auto operator op(Pair<V> x, Pair<V> y)->Pair<decltype(x.a op y.a)> { \
    return {x.a op y.a, x.b op y.b};                                                        \
  }                                                                                         \
  template <class V, PairScalar S>                                                          \
  PELLWICK_MATH_INLINE auto operator op(Pair<V> x, S y)->Pair<decltype(x.a op y)> {         \
    return {x.a op y, x.b op y};                                                            \
  }                                                                                         \
  template <class V, PairScalar S>                                                          \
  PELLWICK_MATH_INLINE auto operator op(S x, Pair<V> y)->Pair<decltype(x op y.a)> {         \
    return {x op y.a, x op y.b};                                                            \
  }
PELLWICK_PAIR_BINARY(+)
PELLWICK_PAIR_BINARY(-)
PELLWICK_PAIR_BINARY(*)
PELLWICK_PAIR_BINARY(/)
PELLWICK_PAIR_BINARY(<)
PELLWICK_PAIR_BINARY(<=)
PELLWICK_PAIR_BINARY(>)
PELLWICK_PAIR_BINARY(>=)
PELLWICK_PAIR_BINARY(==)
PELLWICK_PAIR_BINARY(&)
PELLWICK_PAIR_BINARY(|)
PELLWICK_PAIR_BINARY(>>)
#undef PELLWICK_PAIR_BINARY

template <class V>
PELLWICK_MATH_INLINE Pair<V> operator-(Pair<V> x) {
  return {-x.a, -x.b};
}

template <class V>
PELLWICK_MATH_INLINE auto RoundsSurely(Pair<V> hi, Pair<V> lo, double bound, Pair<V>& rounded) {
  const auto a = RoundsSurely(hi.a, lo.a, bound, rounded.a);
  const auto b = RoundsSurely(hi.b, lo.b, bound, rounded.b);
  return Pair<std::remove_cv_t<decltype(a)>>{a, b};
}

template <class Base>
struct PairLanes {
  using D = Pair<typename Base::D>;
  using M = Pair<typename Base::M>;
  using U = Pair<typename Base::U>;
  using I = Pair<typename Base::I>;
  static constexpr int kCount = 2 * Base::kCount;

  PELLWICK_MATH_INLINE static D Splat(double d) { return {Base::Splat(d), Base::Splat(d)}; }
  // The first count (1 to kCount) values at x; the lanes beyond hold 0.
  PELLWICK_MATH_INLINE static D Load(const double* x, int count) {
    constexpr int kHalf = Base::kCount;
    if (count >= kHalf) return {Base::Load(x, kHalf), Base::Load(x + kHalf, count - kHalf)};
    return {Base::Load(x, count), Base::Splat(0.0)};
  }
  PELLWICK_MATH_INLINE static U Bits(D d) { return {Base::Bits(d.a), Base::Bits(d.b)}; }
  PELLWICK_MATH_INLINE static D Select(M m, D x, D y) {
    return {Base::Select(m.a, x.a, y.a), Base::Select(m.b, x.b, y.b)};
  }
  PELLWICK_MATH_INLINE static D Sqrt(D d) { return {Base::Sqrt(d.a), Base::Sqrt(d.b)}; }
  PELLWICK_MATH_INLINE static I Index(U bits, unsigned mask) {
    return {Base::Index(bits.a, mask), Base::Index(bits.b, mask)};
  }
  PELLWICK_MATH_INLINE static M IndexEquals(I x, std::int64_t value) {
    return {Base::IndexEquals(x.a, value), Base::IndexEquals(x.b, value)};
  }
  PELLWICK_MATH_INLINE static void LookupFour(const double* table, I i, int stride, int offset,
                                              D& c0, D& c1, D& c2, D& c3) {
    Base::LookupFour(table, i.a, stride, offset, c0.a, c1.a, c2.a, c3.a);
    Base::LookupFour(table, i.b, stride, offset, c0.b, c1.b, c2.b, c3.b);
  }
  PELLWICK_MATH_INLINE static bool All(M m) { return Base::All(m.a & m.b); }
  PELLWICK_MATH_INLINE static bool Any(M m) { return Base::Any(m.a | m.b); }
  PELLWICK_MATH_INLINE static bool Lane(M m, int k) {
    return k < Base::kCount ? Base::Lane(m.a, k) : Base::Lane(m.b, k - Base::kCount);
  }
};

}  // namespace pellwick::math_detail
