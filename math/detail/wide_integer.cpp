#include "math/detail/wide_integer.h"

#include <cstring>

namespace pellwick::math_detail {
namespace {

// The 128-bit product of a and b as high and low words.
void MultiplyWords(std::uint64_t a, std::uint64_t b, std::uint64_t& high, std::uint64_t& low) {
#if defined(__SIZEOF_INT128__)
  __extension__ typedef unsigned __int128 Product;
  const Product p = static_cast<Product>(a) * b;
  high = static_cast<std::uint64_t>(p >> 64);
  low = static_cast<std::uint64_t>(p);
#else
  const std::uint64_t a0 = a & 0xffffffffu, a1 = a >> 32;
  const std::uint64_t b0 = b & 0xffffffffu, b1 = b >> 32;
  const std::uint64_t p00 = a0 * b0, p01 = a0 * b1, p10 = a1 * b0, p11 = a1 * b1;
  const std::uint64_t middle = (p00 >> 32) + (p01 & 0xffffffffu) + (p10 & 0xffffffffu);
  low = (middle << 32) | (p00 & 0xffffffffu);
  high = p11 + (p01 >> 32) + (p10 >> 32) + (middle >> 32);
#endif
}

int UsedWords(const Wide& a) {
  int size = a.size;
  while (size > 0 && a.w[static_cast<std::size_t>(size - 1)] == 0) --size;
  return size;
}

}  // namespace

Wide Add(const Wide& a, const Wide& b, int size) {
  Wide r;
  r.size = size;
  std::uint64_t carry = 0;
  for (std::size_t k = 0; k < static_cast<std::size_t>(size); ++k) {
    const std::uint64_t s = a.w[k] + carry;
    const std::uint64_t c1 = s < carry ? 1u : 0u;
    r.w[k] = s + b.w[k];
    carry = c1 + (r.w[k] < s ? 1u : 0u);
  }
  return r;
}

Wide Subtract(const Wide& a, const Wide& b, int size) {
  Wide r;
  r.size = size;
  std::uint64_t borrow = 0;
  for (std::size_t k = 0; k < static_cast<std::size_t>(size); ++k) {
    const std::uint64_t d = a.w[k] - b.w[k];
    const std::uint64_t b1 = a.w[k] < b.w[k] ? 1u : 0u;
    r.w[k] = d - borrow;
    borrow = b1 + (d < borrow ? 1u : 0u);
  }
  return r;
}

int Compare(const Wide& a, const Wide& b, int size) {
  for (int k = size - 1; k >= 0; --k) {
    const std::uint64_t x = a.w[static_cast<std::size_t>(k)];
    const std::uint64_t y = b.w[static_cast<std::size_t>(k)];
    if (x != y) return x < y ? -1 : 1;
  }
  return 0;
}

Wide Multiply(const Wide& a, const Wide& b) {
  Wide r;
  const int na = UsedWords(a), nb = UsedWords(b);
  r.size = na + nb > kWideWords ? kWideWords : na + nb;
  for (int i = 0; i < na; ++i) {
    std::uint64_t carry = 0;
    for (int j = 0; j < nb && i + j < kWideWords; ++j) {
      std::uint64_t high, low;
      MultiplyWords(a.w[static_cast<std::size_t>(i)], b.w[static_cast<std::size_t>(j)], high, low);
      std::uint64_t& slot = r.w[static_cast<std::size_t>(i + j)];
      low += carry;
      high += low < carry ? 1u : 0u;
      slot += low;
      high += slot < low ? 1u : 0u;
      carry = high;
    }
    if (i + nb < kWideWords) r.w[static_cast<std::size_t>(i + nb)] += carry;
  }
  return r;
}

Wide MultiplySmall(const Wide& a, std::uint32_t m) {
  Wide r;
  r.size = a.size + 1 > kWideWords ? kWideWords : a.size + 1;
  std::uint64_t carry = 0;
  for (int k = 0; k < a.size; ++k) {
    std::uint64_t high, low;
    MultiplyWords(a.w[static_cast<std::size_t>(k)], m, high, low);
    low += carry;
    high += low < carry ? 1u : 0u;
    r.w[static_cast<std::size_t>(k)] = low;
    carry = high;
  }
  if (a.size < kWideWords) r.w[static_cast<std::size_t>(a.size)] = carry;
  return r;
}

Wide DivideSmall(const Wide& a, std::uint32_t d) {
  // Each step divides a number below d * 2^32 by d. A division instruction
  // is slow, and the divisor stays the same: the quotient is estimated from
  // the product with m = floor((2^64 - 1) / d), which falls short of it by
  // at most 2, and then corrected with the remainder.
  const std::uint64_t m = ~std::uint64_t{0} / d;
  const auto divide = [d, m](std::uint64_t part, std::uint64_t& remainder) {
    std::uint64_t q, low;
    MultiplyWords(part, m, q, low);
    remainder = part - q * d;
    while (remainder >= d) {
      ++q;
      remainder -= d;
    }
    return q;
  };
  Wide r;
  r.size = a.size;
  std::uint64_t remainder = 0;
  for (int k = a.size - 1; k >= 0; --k) {
    const std::uint64_t word = a.w[static_cast<std::size_t>(k)];
    const std::uint64_t q1 = divide((remainder << 32) | (word >> 32), remainder);
    const std::uint64_t q0 = divide((remainder << 32) | (word & 0xffffffffu), remainder);
    r.w[static_cast<std::size_t>(k)] = (q1 << 32) | q0;
  }
  return r;
}

Wide ShiftRight(const Wide& a, int bits) {
  Wide r;
  r.size = a.size;
  const int words = bits / 64, rest = bits % 64;
  for (int k = 0; k + words < a.size; ++k) {
    const std::uint64_t low = a.w[static_cast<std::size_t>(k + words)];
    const std::uint64_t high =
        k + words + 1 < a.size ? a.w[static_cast<std::size_t>(k + words + 1)] : 0u;
    r.w[static_cast<std::size_t>(k)] = rest == 0 ? low : (low >> rest) | (high << (64 - rest));
  }
  return r;
}

Wide ShiftLeft(const Wide& a, int bits) {
  Wide r;
  const int words = bits / 64, rest = bits % 64;
  r.size = a.size + words + 1 > kWideWords ? kWideWords : a.size + words + 1;
  for (int k = r.size - 1; k >= words; --k) {
    const int from = k - words;
    const std::uint64_t high = from < a.size ? a.w[static_cast<std::size_t>(from)] : 0u;
    const std::uint64_t low =
        from >= 1 && from - 1 < a.size ? a.w[static_cast<std::size_t>(from - 1)] : 0u;
    r.w[static_cast<std::size_t>(k)] = rest == 0 ? high : (high << rest) | (low >> (64 - rest));
  }
  return r;
}

bool IsZero(const Wide& a) { return UsedWords(a) == 0; }

Wide SquareRoot(const Wide& a) {
  // Bit by bit, in place: bit runs over the powers of four from the highest
  // not above a; root collects the result, remainder what is left of a.
  // root and bit never overlap (root's lowest bit is above bit's), so
  // root + bit is root with bit set.
  const int used = UsedWords(a);
  Wide result;
  result.size = used;
  if (used == 0) return result;
  std::uint64_t* root = result.w.data();
  std::array<std::uint64_t, kWideWords> remainder{};
  for (int k = 0; k < used; ++k)
    remainder[static_cast<std::size_t>(k)] = a.w[static_cast<std::size_t>(k)];
  int top = 63;
  while ((a.w[static_cast<std::size_t>(used - 1)] >> top) == 0) --top;
  int position = (used - 1) * 64 + top;
  position -= position % 2;
  for (; position >= 0; position -= 2) {
    const std::size_t word = static_cast<std::size_t>(position / 64);
    const std::uint64_t bit = std::uint64_t{1} << (position % 64);
    root[word] |= bit;  // the trial root + bit
    int order = 0;      // remainder against the trial
    for (int k = used - 1; k >= 0 && order == 0; --k) {
      const std::uint64_t x = remainder[static_cast<std::size_t>(k)];
      const std::uint64_t y = root[static_cast<std::size_t>(k)];
      if (x != y) order = x < y ? -1 : 1;
    }
    const bool take = order >= 0;
    if (take) {
      std::uint64_t borrow = 0;
      for (std::size_t k = 0; k < static_cast<std::size_t>(used); ++k) {
        const std::uint64_t d = remainder[k] - root[k];
        const std::uint64_t b1 = remainder[k] < root[k] ? 1u : 0u;
        remainder[k] = d - borrow;
        borrow = b1 + (d < borrow ? 1u : 0u);
      }
    }
    root[word] &= ~bit;
    // root = root / 2, plus bit when taken.
    for (std::size_t k = 0; k < static_cast<std::size_t>(used); ++k) {
      const std::uint64_t next = k + 1 < static_cast<std::size_t>(used) ? root[k + 1] : 0u;
      root[k] = (root[k] >> 1) | (next << 63);
    }
    if (take) root[word] |= bit;
  }
  return result;
}

Wide FixedMultiply(const Wide& a, const Wide& b, int n) {
  Wide p = Multiply(a, b);
  Wide r;
  r.size = n + 1;
  for (int k = 0; k <= n; ++k) {
    const int from = k + n;
    r.w[static_cast<std::size_t>(k)] = from < p.size ? p.w[static_cast<std::size_t>(from)] : 0u;
  }
  return r;
}

Wide FixedFromDouble(double d, int n) {
  std::uint64_t bits;
  std::memcpy(&bits, &d, sizeof bits);
  const int field = static_cast<int>((bits >> 52) & 0x7ff);
  std::uint64_t mantissa = bits & ((std::uint64_t{1} << 52) - 1);
  int exponent = field - 1075;  // d = mantissa * 2^exponent
  if (field == 0) {
    exponent = -1074;
  } else {
    mantissa |= std::uint64_t{1} << 52;
  }
  Wide m;
  m.size = n + 2;
  m.w[0] = mantissa;
  // value * 2^(64 n) = mantissa * 2^(exponent + 64 n)
  const int shift = exponent + 64 * n;
  Wide r =
      shift >= 0 ? ShiftLeft(m, shift) : (shift > -64 * (n + 2) ? ShiftRight(m, -shift) : Wide{});
  r.size = n + 1;
  for (int k = n + 1; k < kWideWords; ++k) r.w[static_cast<std::size_t>(k)] = 0;
  return r;
}

double FixedToDouble(const Wide& a, int n) {
  const int used = UsedWords(a);
  if (used == 0) return 0.0;
  int top = 63;
  while ((a.w[static_cast<std::size_t>(used - 1)] >> top) == 0) --top;
  const int b = (used - 1) * 64 + top;  // index of the leading bit
  std::uint64_t mantissa;
  bool roundUp = false;
  if (b <= 52) {
    mantissa = ShiftLeft(a, 52 - b).w[0];
  } else {
    const Wide shifted = ShiftRight(a, b - 52);
    mantissa = shifted.w[0];
    const int roundBit = b - 53;
    const bool half = ((a.w[static_cast<std::size_t>(roundBit / 64)] >> (roundBit % 64)) & 1u) != 0;
    bool sticky = false;
    for (int k = 0; k < roundBit / 64 && !sticky; ++k)
      sticky = a.w[static_cast<std::size_t>(k)] != 0;
    if (!sticky && roundBit % 64 != 0) {
      const std::uint64_t mask = (std::uint64_t{1} << (roundBit % 64)) - 1;
      sticky = (a.w[static_cast<std::size_t>(roundBit / 64)] & mask) != 0;
    }
    roundUp = half && (sticky || (mantissa & 1u) != 0);
  }
  int exponent = b - 64 * n;  // the value is mantissa * 2^(exponent - 52)
  if (roundUp) {
    ++mantissa;
    if (mantissa == (std::uint64_t{1} << 53)) {
      mantissa >>= 1;
      ++exponent;
    }
  }
  const std::uint64_t field = static_cast<std::uint64_t>(exponent + 1023);
  const std::uint64_t bits = (field << 52) | (mantissa & ((std::uint64_t{1} << 52) - 1));
  double d;
  std::memcpy(&d, &bits, sizeof d);
  return d;
}

}  // namespace pellwick::math_detail
