#include "math/arcsine.h"

#include <cstring>

#include "math/detail/arcsine_kernel.h"
#include "math/detail/exact_path_counter.h"
#include "math/detail/fast_math.h"
#include "math/detail/lanes.h"
#include "math/detail/pair_lanes.h"
#include "support/cpu_features.h"

namespace pellwick {
namespace math_detail {

bool AsinFast(double x, DoubleDouble& result) {
  double hi, lo;
  const bool inRange = x > kAsinDirectLimit || x < -kAsinDirectLimit
                           ? AsinKernel<OneLane, true>(x, hi, lo)
                           : AsinKernel<OneLane, false>(x, hi, lo);
  if (!inRange) return false;
  result = {hi, lo};
  return true;
}

namespace {

// The final results of the lanes of x: the rounded fast result where it is
// certain, x itself for tiny x; the mask tells the lanes decided so.
template <class L>
PELLWICK_MATH_INLINE typename L::M AsinDecide(typename L::D x, typename L::D& result) {
  using D = typename L::D;
  const D t = L::Select(x < 0.0, -x, x);
  const auto tiny = t < kAsinTiny;
  if (L::All(tiny)) {
    result = x;
    return tiny;
  }
  D hi, lo;
  // Small arguments are the common case (the sines of moderate angles):
  // a group without one above kAsinDirectLimit skips that work.
  const auto inRange = L::Any((x > kAsinDirectLimit) | (x < -kAsinDirectLimit))
                           ? AsinKernel<L, true>(x, hi, lo)
                           : AsinKernel<L, false>(x, hi, lo);
  D rounded;
  const auto sure = RoundsSurely(hi, lo, kAsinTestBound, rounded);
  result = L::Select(tiny, x, rounded);
  return tiny | (inRange & sure);
}

// AsinLanes over groups of the shape L.
template <class L>
PELLWICK_MATH_INLINE void AsinLanesWith(const double* x, double* out, int n) {
  for (int start = 0; start < n; start += L::kCount) {
    const int count = n - start < L::kCount ? n - start : L::kCount;
    const typename L::D lanes = L::Load(x + start, count);
    typename L::D a;
    const typename L::M decided = AsinDecide<L>(lanes, a);
    if (count == L::kCount && L::All(decided)) {
      std::memcpy(out + start, &a, sizeof a);
      continue;
    }
    for (int k = 0; k < count; ++k) {
      out[start + k] = L::Lane(decided, k) ? a[k] : (CountExactAsin(), ExactAsin(lanes[k]));
    }
  }
}

#if defined(PELLWICK_AVX2_PATHS)
PELLWICK_AVX2_TARGET void AsinLanesAvx2(const double* x, double* out, int n) {
  AsinLanesWith<PairLanes<FourLanes>>(x, out, n);
}
#endif

}  // namespace
}  // namespace math_detail

double Asin(double x) {
  double result;
  if (!math_detail::AsinDecide<math_detail::OneLane>(x, result)) {
    math_detail::CountExactAsin();
    result = math_detail::ExactAsin(x);
  }
  return result;
}

void AsinLanes(const double* x, double* out, int n) {
#if defined(PELLWICK_AVX2_PATHS)
  if (HasAvx2()) {
    math_detail::AsinLanesAvx2(x, out, n);
    return;
  }
#endif
  math_detail::AsinLanesWith<math_detail::PairLanes<math_detail::TwoLanes>>(x, out, n);
}

}  // namespace pellwick
