// The exact path of SinCos and Asin: the functions evaluated in fixed point
// with n fraction words (n = 2, then 3, 6 and 12 while the rounding is still
// open), every truncation counted into an error bound, and the result
// rounded once the whole interval around it rounds to one double. Neither
// function is ever exactly half-way between two doubles for the arguments
// that come here (sin, cos and asin of a nonzero double are transcendental),
// so a finer precision always decides in the end; 768 bits decides every
// double by far.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "math/detail/fast_math.h"
#include "math/detail/wide_integer.h"

namespace pellwick::math_detail {
namespace {

#include "math/detail/exact_constants.inc"

constexpr int kPrecisions[] = {2, 3, 6, 12};

Wide One(int n) {
  Wide one;
  one.size = n + 1;
  one.w[static_cast<std::size_t>(n)] = 1;
  return one;
}

Wide Units(std::uint64_t count, int n) {
  Wide units;
  units.size = n + 1;
  units.w[0] = count;
  return units;
}

// pi/2 truncated to n fraction words.
Wide HalfPi(int n) {
  Wide half;
  half.size = n + 1;
  half.w[static_cast<std::size_t>(n)] = 1;
  for (int k = 0; k < n; ++k) {
    half.w[static_cast<std::size_t>(n - 1 - k)] = kHalfPiFractionBits[k];
  }
  return half;
}

// The double nearest to value when every number within error of it rounds
// to the same double; false otherwise.
bool RoundSurely(const Wide& value, const Wide& error, int n, double& rounded) {
  const Wide high = Add(value, error, n + 1);
  const Wide low = Compare(value, error, n + 1) >= 0 ? Subtract(value, error, n + 1) : Wide{};
  // Rounding is monotonic: when both ends round alike, value rounds so too.
  rounded = FixedToDouble(value, n);
  return FixedToDouble(high, n) == FixedToDouble(low, n);
}

// Bits first .. first + count - 1 of the fraction of 2/pi (bit 1 is the
// first after the binary point) as an integer.
Wide TwoOverPiWindow(int first, int count) {
  Wide r;
  r.size = (count + 63) / 64 + 1;
  for (int k = 0; k < count; ++k) {
    const int j = first + k - 1;  // index into the stream, from 0
    const std::uint64_t bit = (kTwoOverPiBits[j / 64] >> (63 - j % 64)) & 1u;
    const int position = count - 1 - k;
    r.w[static_cast<std::size_t>(position / 64)] |= bit << (position % 64);
  }
  return r;
}

struct Reduced {
  Wide r;             // |x - q pi/2| with n fraction words
  bool negative;      // the sign of x - q pi/2
  unsigned quadrant;  // q mod 4
  std::uint64_t errorUnits;
};

// x > 0 finite: x = q pi/2 + r with |r| <= pi/4.
Reduced Reduce(double x, int n) {
  Reduced out{};
  if (x < 0.78539816339744828) {  // below pi/4 (rounded down): no reduction
    out.r = FixedFromDouble(x, n);
    out.errorUnits = 0;
    return out;
  }
  std::uint64_t bits;
  std::memcpy(&bits, &x, sizeof bits);
  const int e = static_cast<int>((bits >> 52) & 0x7ff) - 1075;  // x = m 2^e
  const std::uint64_t m = (bits & ((std::uint64_t{1} << 52) - 1)) | (std::uint64_t{1} << 52);
  // x * 2/pi = m * sum b_j 2^(e - j); bits with e - j >= 2 add multiples
  // of 4. Keep bits first .. last, last = e + g + 61 for g = 64 n fraction
  // bits: the dropped tail adds less than 2^(53 + e - last) = 2^(-g - 8).
  const int g = 64 * n;
  const int first = e - 1 > 1 ? e - 1 : 1;
  const int last = e + g + 61;
  Wide window = TwoOverPiWindow(first, last - first + 1);
  Wide mw;
  mw.size = 1;
  mw.w[0] = m;
  // m * window * 2^(e - last): shift by last - e - g = 61 to keep g bits.
  const Wide product = ShiftRight(Multiply(window, mw), last - e - g);
  Wide fraction;
  fraction.size = n + 1;
  for (int k = 0; k < n; ++k)
    fraction.w[static_cast<std::size_t>(k)] = product.w[static_cast<std::size_t>(k)];
  out.quadrant = static_cast<unsigned>(product.w[static_cast<std::size_t>(n)] & 3u);
  // A fraction of 1/2 or more counts from the next quadrant.
  if ((fraction.w[static_cast<std::size_t>(n - 1)] >> 63) != 0) {
    fraction = Subtract(One(n), fraction, n + 1);
    out.negative = true;
    out.quadrant = (out.quadrant + 1) & 3u;
  }
  out.r = FixedMultiply(fraction, HalfPi(n), n);
  out.errorUnits = 8;
  return out;
}

// sin and cos of r (0 <= r <= pi/4 + tiny) by their Taylor series; each
// error bound in units of 2^(-64 n) includes inputError units of r.
void SeriesSinCos(const Wide& r, std::uint64_t inputError, int n, Wide& sine, Wide& cosine,
                  std::uint64_t& sineError, std::uint64_t& cosineError) {
  const Wide r2 = FixedMultiply(r, r, n);
  sine = r;
  cosine = One(n);
  Wide sineTerm = r;
  Wide cosineTerm = One(n);
  std::uint64_t terms = 0;
  for (std::uint32_t k = 1; k < 2000; ++k) {
    sineTerm = DivideSmall(FixedMultiply(sineTerm, r2, n), (2 * k) * (2 * k + 1));
    cosineTerm = DivideSmall(FixedMultiply(cosineTerm, r2, n), (2 * k - 1) * (2 * k));
    ++terms;
    if (k % 2 == 1) {
      sine = Subtract(sine, sineTerm, n + 1);
      cosine = Subtract(cosine, cosineTerm, n + 1);
    } else {
      sine = Add(sine, sineTerm, n + 1);
      cosine = Add(cosine, cosineTerm, n + 1);
    }
    if (IsZero(sineTerm) && IsZero(cosineTerm)) break;
  }
  // Each term and each sum truncates by at most a few units; the error of
  // r moves both by at most its size, that of r^2 by its size times r.
  sineError = 4 * terms + 8 + 2 * inputError;
  cosineError = sineError;
}

// asin(t) for 0 <= t <= 1/2 by its Taylor series, error in units.
Wide SeriesAsin(const Wide& t, int n, std::uint64_t& error) {
  const Wide t2 = FixedMultiply(t, t, n);
  Wide sum = t;
  Wide term = t;
  std::uint64_t terms = 0;
  for (std::uint32_t k = 0; k < 20000; ++k) {
    // term_{k+1} = term_k t^2 (2k + 1)^2 / ((2k + 2)(2k + 3))
    term = FixedMultiply(term, t2, n);
    term = MultiplySmall(term, (2 * k + 1) * (2 * k + 1));
    term.size = n + 1;
    term = DivideSmall(term, (2 * k + 2) * (2 * k + 3));
    sum = Add(sum, term, n + 1);
    ++terms;
    if (IsZero(term)) break;
  }
  error = 4 * terms + 8;
  return sum;
}

}  // namespace

void ExactSinCos(double x, double& sine, double& cosine) {
  if (!std::isfinite(x)) {
    sine = x - x;  // NaN, as the C library gives it
    cosine = sine;
    return;
  }
  const double ax = std::fabs(x);
  if (ax < 0x1p-27) {
    sine = x;
    cosine = 1.0;
    return;
  }
  double s = 0.0, c = 0.0;
  for (const int n : kPrecisions) {
    const Reduced reduced = Reduce(ax, n);
    Wide sr, cr;
    std::uint64_t se, ce;
    SeriesSinCos(reduced.r, reduced.errorUnits, n, sr, cr, se, ce);
    const bool sineSure = RoundSurely(sr, Units(se, n), n, s);
    const bool cosineSure = RoundSurely(cr, Units(ce, n), n, c);
    if (reduced.negative) s = -s;
    // sin and cos of q pi/2 + r.
    double sx = s, cx = c;
    switch (reduced.quadrant) {
      case 1:
        sx = c;
        cx = -s;
        break;
      case 2:
        sx = -s;
        cx = -c;
        break;
      case 3:
        sx = -c;
        cx = s;
        break;
      default: break;
    }
    s = sx;
    c = cx;
    if (sineSure && cosineSure) break;
  }
  sine = x < 0.0 ? -s : s;
  cosine = c;
}

double ExactAsin(double x) {
  if (std::isnan(x)) return x + x;
  const double t = std::fabs(x);
  if (t > 1.0) return std::numeric_limits<double>::quiet_NaN();
  if (t < 0x1p-26) return x;
  double a = 0.0;
  for (const int n : kPrecisions) {
    Wide value;
    std::uint64_t error;
    if (t <= 0.5) {
      value = SeriesAsin(FixedFromDouble(t, n), n, error);
    } else {
      // asin t = pi/2 - 2 asin(sqrt((1 - t) / 2)); 1 - t and the halving
      // are exact in n >= 1 fraction words.
      const Wide z = ShiftRight(Subtract(One(n), FixedFromDouble(t, n), n + 1), 1);
      // sqrt(z) with n fraction words: floor(sqrt(z 2^(64 n))).
      Wide wideZ = ShiftLeft(z, 64 * n);
      Wide root = SquareRoot(wideZ);
      root.size = n + 1;
      for (int k = n + 1; k < kWideWords; ++k) root.w[static_cast<std::size_t>(k)] = 0;
      std::uint64_t seriesError;
      const Wide inner = SeriesAsin(root, n, seriesError);
      const Wide twice = ShiftLeft(inner, 1);
      Wide twiceSized = twice;
      twiceSized.size = n + 1;
      value = Subtract(HalfPi(n), twiceSized, n + 1);
      error = 2 * seriesError + 2 * 2 + 1;
    }
    const bool sure = RoundSurely(value, Units(error, n), n, a);
    if (sure) break;
  }
  return x < 0.0 ? -a : a;
}

}  // namespace pellwick::math_detail
