// WriteFourDecimalsSeparated on x86-64 with GCC or Clang: the words of a
// group four numbers at a time in AVX2 registers where the processor has
// them (checked once, at the first line), two at a time in SSE2 registers
// elsewhere. The lanes do the same operations either way, so the
// characters are the same.
#include <array>

#include "support/number_write.h"

namespace pellwick {
namespace {

[[gnu::target("avx2")]] char* WriteFourDecimalsSeparatedAvx2(char* out, const double* values,
                                                             std::size_t count, char separator) {
  return detail::WriteFourDecimalsSeparatedBy<4>(out, values, count, separator);
}

bool HasAvx2() {
  static const bool has = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") != 0;
  }();
  return has;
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

}  // namespace pellwick
