// Arcsine in radians, correctly rounded.
//
// Asin gives, for every double x in [-1, 1], the double nearest to the
// exact asin(x), in [-pi/2, pi/2] rounded. The same bits come on every
// platform: only IEEE basic operations and the square root are used, in a
// fixed order, with no platform function.
//
// How: for |x| <= 3/4 a Taylor polynomial about the nearest of 385 points
// (j / 512), in double-double; above 3/4 the identity asin(x) = pi/2 -
// 2 asin(s) with s = sqrt((1 - x) / 2) as a double-double. As for the sine,
// a result whose rounding the error bound cannot decide is computed again
// by the exact path.
//
// Special values: asin(+-0) is +-0; |x| > 1, infinities and NaN give NaN.
#pragma once

namespace pellwick {

double Asin(double x);

// out[i] = Asin(x[i]) bit for bit, for 0 <= i < n; as SinCosLanes, the
// fast path over all lanes and the exact path for the few it leaves. x and
// out may be the same array.
void AsinLanes(const double* x, double* out, int n);

}  // namespace pellwick
