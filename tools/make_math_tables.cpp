// Writes the constant tables of the correctly rounded sine, cosine and
// arcsine (math/detail/*_table.inc, math/detail/exact_constants.inc) from
// MPFR, so that every constant there is the exact value rounded to nearest
// and can be made again. Usage: make_math_tables FOLDER
//
// The tables hold:
//   sine_cosine_table.inc  sin and cos of i * pi / 1024 for i = 0 .. 511 as
//                          double-doubles, the reduction step's parts and
//                          its inverse;
//   arcsine_table.inc      Taylor coefficients of asin about j / 512 for
//                          j = 0 .. 384, and pi/2;
//   exact_constants.inc    the bits of 2/pi and pi/2 as 64-bit words.
#include <mpfr.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr mpfr_prec_t kPrecision = 4096;

struct Number {
  mpfr_t v;
  Number() { mpfr_init2(v, kPrecision); }
  ~Number() { mpfr_clear(v); }
  Number(const Number&) = delete;
  Number& operator=(const Number&) = delete;
};

std::string Hex(double d) {
  char text[64];
  std::snprintf(text, sizeof text, "%a", d);
  return text;
}

// v rounded to 27 significant bits, and v minus that rounded to nearest:
// hi + lo, where hi times any double of 26 significant bits is exact.
void SplitShort(const mpfr_t v, double& hi, double& lo) {
  mpfr_t r;
  mpfr_init2(r, 27);
  mpfr_set(r, v, MPFR_RNDN);
  hi = mpfr_get_d(r, MPFR_RNDN);
  mpfr_clear(r);
  mpfr_t rest;
  mpfr_init2(rest, kPrecision);
  mpfr_sub_d(rest, v, hi, MPFR_RNDN);
  lo = mpfr_get_d(rest, MPFR_RNDN);
  mpfr_clear(rest);
}

// The double nearest to v, and v minus it rounded to nearest: hi + lo.
void Split(const mpfr_t v, double& hi, double& lo) {
  Number rest;
  hi = mpfr_get_d(v, MPFR_RNDN);
  mpfr_sub_d(rest.v, v, hi, MPFR_RNDN);
  lo = mpfr_get_d(rest.v, MPFR_RNDN);
}

// v rounded to bits significant bits (to nearest), as a double.
double RoundTo(const mpfr_t v, mpfr_prec_t bits) {
  mpfr_t r;
  mpfr_init2(r, bits);
  mpfr_set(r, v, MPFR_RNDN);
  const double d = mpfr_get_d(r, MPFR_RNDN);
  mpfr_clear(r);
  return d;
}

// The first count 64-bit words of the fraction of v (0 <= v), most
// significant first.
std::vector<std::uint64_t> FractionWords(const mpfr_t v, int count) {
  Number f;
  mpfr_frac(f.v, v, MPFR_RNDZ);
  std::vector<std::uint64_t> words;
  for (int k = 0; k < count; ++k) {
    mpfr_mul_2ui(f.v, f.v, 64, MPFR_RNDZ);
    Number whole;
    mpfr_trunc(whole.v, f.v);
    // Two 32-bit halves, since mpfr_get_ui may be 32 bits wide.
    Number high;
    mpfr_div_2ui(high.v, whole.v, 32, MPFR_RNDZ);
    mpfr_trunc(high.v, high.v);
    Number low;
    mpfr_mul_2ui(low.v, high.v, 32, MPFR_RNDZ);
    mpfr_sub(low.v, whole.v, low.v, MPFR_RNDZ);
    const std::uint64_t word = (static_cast<std::uint64_t>(mpfr_get_ui(high.v, MPFR_RNDZ)) << 32) |
                               static_cast<std::uint64_t>(mpfr_get_ui(low.v, MPFR_RNDZ));
    words.push_back(word);
    mpfr_sub(f.v, f.v, whole.v, MPFR_RNDZ);
  }
  return words;
}

void WriteWords(std::FILE* out, const char* name, const std::vector<std::uint64_t>& words) {
  std::fprintf(out, "inline constexpr std::uint64_t %s[%zu] = {\n", name, words.size());
  for (std::size_t k = 0; k < words.size(); ++k) {
    std::fprintf(out, "%s0x%016llxu,%s", k % 4 == 0 ? "    " : " ",
                 static_cast<unsigned long long>(words[k]), k % 4 == 3 ? "\n" : "");
  }
  if (words.size() % 4 != 0) std::fprintf(out, "\n");
  std::fprintf(out, "};\n");
}

const char* kHeader =
    "// Made by tools/make_math_tables.cpp from MPFR; do not edit by hand.\n"
    "// Every constant is the exact value rounded to nearest as described there.\n";

void WriteSineCosineTable(std::FILE* out) {
  Number pi;
  mpfr_const_pi(pi.v, MPFR_RNDN);
  std::fprintf(out, "%s\n", kHeader);
  // The reduction step pi/1024 in four parts: three of 29 significant bits
  // (their products with any |k| < 2^24 are exact) and the rest.
  Number step;
  mpfr_div_ui(step.v, pi.v, 1024, MPFR_RNDN);
  Number rest;
  mpfr_set(rest.v, step.v, MPFR_RNDN);
  double parts[4];
  for (int p = 0; p < 3; ++p) {
    parts[p] = RoundTo(rest.v, 29);
    mpfr_sub_d(rest.v, rest.v, parts[p], MPFR_RNDN);
  }
  parts[3] = mpfr_get_d(rest.v, MPFR_RNDN);
  Number inverse;
  mpfr_ui_div(inverse.v, 1024, pi.v, MPFR_RNDN);
  std::fprintf(out, "// 1024 / pi, and pi / 1024 = kStep1 + kStep2 + kStep3 + kStep4.\n");
  std::fprintf(out, "inline constexpr double kInverseStep = %s;\n",
               Hex(mpfr_get_d(inverse.v, MPFR_RNDN)).c_str());
  for (int p = 0; p < 4; ++p) {
    std::fprintf(out, "inline constexpr double kStep%d = %s;\n", p + 1, Hex(parts[p]).c_str());
  }
  std::fprintf(out,
               "\n// sin and cos of i * pi / 1024, i = 0 .. 511: {sin hi, sin lo, cos hi, cos "
               "lo},\n// each hi with 27 significant bits.\n");
  std::fprintf(out, "alignas(64) inline constexpr double kSineCosineTable[512][4] = {\n");
  for (int i = 0; i < 512; ++i) {
    Number angle, s, c;
    mpfr_mul_ui(angle.v, pi.v, static_cast<unsigned long>(i), MPFR_RNDN);
    mpfr_div_ui(angle.v, angle.v, 1024, MPFR_RNDN);
    mpfr_sin_cos(s.v, c.v, angle.v, MPFR_RNDN);
    double sh, sl, ch, cl;
    SplitShort(s.v, sh, sl);
    SplitShort(c.v, ch, cl);
    std::fprintf(out, "    {%s, %s, %s, %s},\n", Hex(sh).c_str(), Hex(sl).c_str(), Hex(ch).c_str(),
                 Hex(cl).c_str());
  }
  std::fprintf(out, "};\n");
}

void WriteArcsineTable(std::FILE* out) {
  constexpr int kIntervals = 385;
  constexpr int kTerms = 10;  // a0 .. a9
  std::fprintf(out, "%s\n", kHeader);
  Number pi;
  mpfr_const_pi(pi.v, MPFR_RNDN);
  Number half;
  mpfr_div_2ui(half.v, pi.v, 1, MPFR_RNDN);
  double hh, hl;
  Split(half.v, hh, hl);
  std::fprintf(out, "// pi / 2 = kHalfPiHigh + kHalfPiLow.\n");
  std::fprintf(out, "inline constexpr double kHalfPiHigh = %s;\n", Hex(hh).c_str());
  std::fprintf(out, "inline constexpr double kHalfPiLow = %s;\n\n", Hex(hl).c_str());
  std::fprintf(out,
               "// Row j expands asin about t0 = j / 512 for the arguments nearest to it:\n"
               "// asin(t0 + h) = sum a_k h^k for |h| <= 1/1024.\n"
               "// Each row: {a0 hi, a0 lo, a1 hi, a1 lo, a2, ..., a9}, a1 hi with 27\n"
               "// significant bits.\n");
  std::fprintf(out, "alignas(64) inline constexpr double kArcsineTable[%d][%d] = {\n", kIntervals,
               kTerms + 2);
  for (int i = 0; i < kIntervals; ++i) {
    Number t0;
    mpfr_set_d(t0.v, i / 512.0, MPFR_RNDN);  // exact
    // g = (1 - t^2)^(-1/2) about t0: (1 - t0^2)(k + 1) b_{k+1} = (2k + 1) t0 b_k + k b_{k-1};
    // asin's coefficients are a_0 = asin(t0), a_{k+1} = b_k / (k + 1).
    Number oneMinus;
    mpfr_sqr(oneMinus.v, t0.v, MPFR_RNDN);
    mpfr_ui_sub(oneMinus.v, 1, oneMinus.v, MPFR_RNDN);
    std::vector<Number> b(kTerms);
    mpfr_rec_sqrt(b[0].v, oneMinus.v, MPFR_RNDN);
    for (int k = 0; k + 1 < kTerms; ++k) {
      Number sum, term;
      mpfr_mul(sum.v, t0.v, b[static_cast<std::size_t>(k)].v, MPFR_RNDN);
      mpfr_mul_ui(sum.v, sum.v, static_cast<unsigned long>(2 * k + 1), MPFR_RNDN);
      if (k > 0) {
        mpfr_mul_ui(term.v, b[static_cast<std::size_t>(k - 1)].v, static_cast<unsigned long>(k),
                    MPFR_RNDN);
        mpfr_add(sum.v, sum.v, term.v, MPFR_RNDN);
      }
      mpfr_div(sum.v, sum.v, oneMinus.v, MPFR_RNDN);
      mpfr_div_ui(b[static_cast<std::size_t>(k + 1)].v, sum.v, static_cast<unsigned long>(k + 1),
                  MPFR_RNDN);
    }
    Number a0;
    mpfr_asin(a0.v, t0.v, MPFR_RNDN);
    double a0h, a0l, a1h, a1l;
    Split(a0.v, a0h, a0l);
    SplitShort(b[0].v, a1h, a1l);
    std::fprintf(out, "    {%s, %s, %s, %s", Hex(a0h).c_str(), Hex(a0l).c_str(), Hex(a1h).c_str(),
                 Hex(a1l).c_str());
    for (int k = 2; k < kTerms; ++k) {
      Number a;
      mpfr_div_ui(a.v, b[static_cast<std::size_t>(k - 1)].v, static_cast<unsigned long>(k),
                  MPFR_RNDN);
      std::fprintf(out, ", %s", Hex(mpfr_get_d(a.v, MPFR_RNDN)).c_str());
    }
    std::fprintf(out, "},\n");
  }
  std::fprintf(out, "};\n");
}

void WriteExactConstants(std::FILE* out) {
  std::fprintf(out, "%s\n", kHeader);
  Number pi;
  mpfr_const_pi(pi.v, MPFR_RNDN);
  Number twoOverPi;
  mpfr_ui_div(twoOverPi.v, 2, pi.v, MPFR_RNDN);
  std::fprintf(
      out,
      "// The fraction bits of 2/pi (which is below 1), 64 to a word, most significant\n"
      "// first: bit j (j = 1, 2, ...) after the binary point is bit 64 - ((j - 1) %% 64)\n"
      "// of word (j - 1) / 64, counting bits from 1 at the least significant.\n");
  WriteWords(out, "kTwoOverPiBits", FractionWords(twoOverPi.v, 32));
  Number half;
  mpfr_div_2ui(half.v, pi.v, 1, MPFR_RNDN);
  std::fprintf(out,
               "\n// The fraction bits of pi/2 (whose integer part is 1), in the same order.\n");
  WriteWords(out, "kHalfPiFractionBits", FractionWords(half.v, 16));
}

bool Write(const std::string& path, void (*writer)(std::FILE*)) {
  std::FILE* out = std::fopen(path.c_str(), "w");
  if (out == nullptr) {
    std::fprintf(stderr, "cannot write %s\n", path.c_str());
    return false;
  }
  writer(out);
  return std::fclose(out) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_math_tables FOLDER\n");
    return 2;
  }
  const std::string folder = argv[1];
  const bool ok = Write(folder + "/sine_cosine_table.inc", WriteSineCosineTable) &&
                  Write(folder + "/arcsine_table.inc", WriteArcsineTable) &&
                  Write(folder + "/exact_constants.inc", WriteExactConstants);
  return ok ? 0 : 1;
}
