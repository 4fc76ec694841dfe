// WriteFourDecimalsSeparated and its line writers: the words of a group
// four numbers at a time in AVX2 registers where the build has that path
// and the processor runs it (support/cpu_features.h), two at a time in
// whatever the compiler makes of two-double vectors (SSE2 registers on
// x86-64) elsewhere. The lanes do the same operations either way, so the
// characters are the same.
#include <array>

#include "support/cpu_features.h"
#include "support/detail/four_decimal_lines.h"
#include "support/number_write.h"

namespace pellwick {

#if defined(PELLWICK_AVX2_PATHS)

namespace {

PELLWICK_AVX2_TARGET char* WriteFourDecimalsSeparatedAvx2(char* out, const double* values,
                                                          std::size_t count, char separator) {
  return detail::WriteFourDecimalsSeparatedBy<4>(out, values, count, separator);
}

}  // namespace

char* WriteFourDecimalsSeparated(char* out, const double* values, std::size_t count,
                                 char separator) {
  if (HasAvx2()) return WriteFourDecimalsSeparatedAvx2(out, values, count, separator);
  return detail::WriteFourDecimalsSeparatedBaseline(out, values, count, separator);
}

std::span<const detail::FourDecimalLineWriter> detail::FourDecimalLineWriters() {
  static constexpr std::array<FourDecimalLineWriter, 2> kWriters = {
      WriteFourDecimalsSeparatedBaseline, WriteFourDecimalsSeparatedAvx2};
  return std::span<const FourDecimalLineWriter>(kWriters.data(), HasAvx2() ? 2 : 1);
}

#else

char* WriteFourDecimalsSeparated(char* out, const double* values, std::size_t count,
                                 char separator) {
  return detail::WriteFourDecimalsSeparatedBaseline(out, values, count, separator);
}

std::span<const detail::FourDecimalLineWriter> detail::FourDecimalLineWriters() {
  static constexpr std::array<FourDecimalLineWriter, 1> kWriters = {
      WriteFourDecimalsSeparatedBaseline};
  return kWriters;
}

#endif

}  // namespace pellwick
