// The fast path of Asin for one lane, without branches (see
// sine_cosine_kernel.h for why).
//
// Method. With t = |x|: for t <= 3/4, u = t; above, u + ul = sqrt((1 - t)/2)
// as a double-double (1 - t and the halving are exact, the square root's
// remainder is formed exactly; u < 0.354) and asin t = pi/2 - 2 asin u.
// asin u comes from the Taylor polynomial about t0 = j / 512, j the integer
// nearest to 512 u: with h = u - t0 (exact, |h| <= 2^-10),
//   asin u = a0 + a1 h + h^2 (a2 + a3 h + ... + a9 h^7) + ul asin'(u)
// with a0 and a1 double-doubles (a1's leading part of 27 bits, so that its
// product with the upper 26 bits of h is exact).
//
// Error. The largest part is the double evaluation of h^2 (...): about six
// roundings of a term of at most a2 h^2, relative to asin u at least
// 6 * 2^-53 * 2^-20 * a2 / a0, which grows with t0 and is largest at the top
// row, t0 = 3/4 (a2 / a0 = 1.54 there): below 2^-69.8. The truncation after
// a9 is below 2^-80 there (the coefficients grow as 4^k at most). Above
// 3/4, u < 0.354, so 2 asin u < 0.723 < 0.852 pi/2 - 2 asin u and the
// error of 2 asin u stays below that of u's row relative to the result.
// Hence kAsinErrorBound = 2^-69. Small arguments are the common case (the
// sines of moderate angles), and the range without the square root reaches
// 3/4 so that nearly every group of them skips that work.
#pragma once

#include "math/detail/double_double.h"
#include "math/detail/fast_math.h"
#include "math/detail/lanes.h"

namespace pellwick::math_detail {

#include "math/detail/arcsine_table.inc"

inline constexpr double kAsinTiny = 0x1p-26;  // below: asin x = x rounded
// Up to this |x| the polynomial takes x itself; above, the square root.
inline constexpr double kAsinDirectLimit = 0.75;

// The fast results for the lanes of x (sign included; see lanes.h for L);
// the mask tells the lanes inside the range the error bound holds for.
// Never traps or reads outside the table. kSomeAbove = false leaves out
// the work of arguments above kAsinDirectLimit and may only be used when
// no lane has one; the other lanes get the same bits either way.
template <class L, bool kSomeAbove>
PELLWICK_MATH_INLINE typename L::M AsinKernel(typename L::D x, typename L::D& resultHigh,
                                              typename L::D& resultLow) {
  using D = typename L::D;
  using I = typename L::I;
  const D t = L::Select(x < 0.0, -x, x);
  const auto above = t > kAsinDirectLimit;

  D u = L::Select(t <= kAsinDirectLimit, t, L::Splat(0.0));
  D ul = L::Splat(0.0);
  if constexpr (kSomeAbove) {
    const D z = (1.0 - t) * 0.5;
    const D root = L::Sqrt(L::Select(z > 0.0, z, L::Splat(0.0)));
    D square, squareError;
    TwoProduct(root, root, square, squareError);
    const auto rootPositive = root > 0.0;
    const D rootLow =
        L::Select(rootPositive,
                  ((z - square) - squareError) / L::Select(rootPositive, 2.0 * root, L::Splat(1.0)),
                  L::Splat(0.0));
    u = L::Select(above, root, u);
    ul = L::Select(above, rootLow, ul);
  }
  // j = the integer nearest to 512 u (0 .. 384), read from the bits of the
  // sum with 2^52; t0 = j / 512 and h = u - t0 are exact.
  constexpr double kShifter = 0x1p52;
  const D shifted = u * 512.0 + kShifter;
  const I j = L::Index(L::Bits(shifted), 511u);
  const D t0 = (shifted - kShifter) * (1.0 / 512.0);
  const D h = u - t0;

  const double* table = &kArcsineTable[0][0];
  constexpr int kRow = 12;
  D a0High, a0Low, a1High, a1Low, a2, a3, a4, a5, a6, a7, a8, a9;
  L::LookupFour(table, j, kRow, 0, a0High, a0Low, a1High, a1Low);
  L::LookupFour(table, j, kRow, 4, a2, a3, a4, a5);
  L::LookupFour(table, j, kRow, 8, a6, a7, a8, a9);
  // a2 + a3 h + ... + a9 h^7 in Estrin's order: four independent pairs,
  // then two levels.
  const D h2 = h * h;
  const D h4 = h2 * h2;
  const D q1 = (a2 + a3 * h) + h2 * (a4 + a5 * h);
  const D q2 = (a6 + a7 * h) + h2 * (a8 + a9 * h);
  const D q = q1 + h4 * q2;
  const D derivative = a1High + h * (2.0 * a2 + 3.0 * a3 * h);

  // a1High has 27 significant bits and hHigh 26: their product is exact.
  D hHigh, hLow;
  Split(h, hHigh, hLow);
  const D p = a1High * hHigh;
  D y1, f1;
  TwoSum(a0High, p, y1, f1);
  const D lo = (((a0Low + a1High * hLow) + a1Low * h) + f1) + (h2 * q + ul * derivative);
  D yh, yl;
  FastTwoSum(y1, lo, yh, yl);

  const D sign = L::Select(x < 0.0, L::Splat(-1.0), L::Splat(1.0));
  if constexpr (kSomeAbove) {
    // Above 3/4: pi/2 - 2 (yh + yl).
    D w1, g1;
    TwoSum(L::Splat(kHalfPiHigh), -2.0 * yh, w1, g1);
    D wh, wl;
    FastTwoSum(w1, g1 + (kHalfPiLow - 2.0 * yl), wh, wl);
    resultHigh = sign * L::Select(above, wh, yh);
    resultLow = sign * L::Select(above, wl, yl);
  } else {
    resultHigh = sign * yh;
    resultLow = sign * yl;
  }
  return (t >= kAsinTiny) & (t <= 1.0);
}

inline constexpr double kAsinTestBound = kAsinErrorBound * 1.0009765625;

}  // namespace pellwick::math_detail
