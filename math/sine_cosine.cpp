#include "math/sine_cosine.h"

#include <cstring>

#include "math/detail/exact_path_counter.h"
#include "math/detail/fast_math.h"
#include "math/detail/lanes.h"
#include "math/detail/pair_lanes.h"
#include "math/detail/sine_cosine_kernel.h"
#include "support/cpu_features.h"

namespace pellwick {
namespace math_detail {

bool SinCosFast(double x, DoubleDouble& sine, DoubleDouble& cosine) {
  double sh, sl, ch, cl;
  if (!SinCosKernel<OneLane>(x, sh, sl, ch, cl)) return false;
  sine = {sh, sl};
  cosine = {ch, cl};
  return true;
}

namespace {

// The final results of the lanes of x: the rounded fast results where they
// are certain, x and 1 for tiny x; the mask tells the lanes decided so.
template <class L>
PELLWICK_MATH_INLINE typename L::M SinCosDecide(typename L::D x, typename L::D& sine,
                                                typename L::D& cosine) {
  using D = typename L::D;
  const D ax = L::Select(x < 0.0, -x, x);
  const auto tiny = ax < kSinCosTiny;
  if (L::All(tiny)) {
    // Zeros are common (channels that do not move): no work.
    sine = x;
    cosine = L::Splat(1.0);
    return tiny;
  }
  D sh, sl, ch, cl;
  const auto inRange = SinCosKernel<L>(x, sh, sl, ch, cl);
  D roundedSine, roundedCosine;
  const auto sineSure = RoundsSurely(sh, sl, kSinCosTestBound, roundedSine);
  const auto cosineSure = RoundsSurely(ch, cl, kSinCosTestBound, roundedCosine);
  sine = L::Select(tiny, x, roundedSine);
  cosine = L::Select(tiny, L::Splat(1.0), roundedCosine);
  return tiny | (inRange & sineSure & cosineSure);
}

// SinCosLanes over groups of the shape L.
template <class L>
PELLWICK_MATH_INLINE void SinCosLanesWith(const double* x, double* sine, double* cosine, int n) {
  for (int start = 0; start < n; start += L::kCount) {
    const int count = n - start < L::kCount ? n - start : L::kCount;
    const typename L::D lanes = L::Load(x + start, count);
    typename L::D s, c;
    const typename L::M decided = SinCosDecide<L>(lanes, s, c);
    if (count == L::kCount && L::All(decided)) {
      std::memcpy(sine + start, &s, sizeof s);
      std::memcpy(cosine + start, &c, sizeof c);
      continue;
    }
    for (int k = 0; k < count; ++k) {
      if (L::Lane(decided, k)) {
        sine[start + k] = s[k];
        cosine[start + k] = c[k];
      } else {
        CountExactSinCos();
        ExactSinCos(lanes[k], sine[start + k], cosine[start + k]);
      }
    }
  }
}

#if defined(PELLWICK_AVX2_PATHS)
PELLWICK_AVX2_TARGET void SinCosLanesAvx2(const double* x, double* sine, double* cosine, int n) {
  SinCosLanesWith<PairLanes<FourLanes>>(x, sine, cosine, n);
}
#endif

}  // namespace
}  // namespace math_detail

void SinCos(double x, double& sine, double& cosine) {
  if (!math_detail::SinCosDecide<math_detail::OneLane>(x, sine, cosine)) {
    math_detail::CountExactSinCos();
    math_detail::ExactSinCos(x, sine, cosine);
  }
}

void SinCosLanes(const double* x, double* sine, double* cosine, int n) {
#if defined(PELLWICK_AVX2_PATHS)
  if (HasAvx2()) {
    math_detail::SinCosLanesAvx2(x, sine, cosine, n);
    return;
  }
#endif
  math_detail::SinCosLanesWith<math_detail::PairLanes<math_detail::TwoLanes>>(x, sine, cosine, n);
}

}  // namespace pellwick
