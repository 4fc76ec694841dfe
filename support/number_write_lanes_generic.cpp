// WriteFourDecimalsSeparated where the build has no processor-specific
// path: the words of a group two numbers at a time, in whatever the
// compiler makes of two-double vectors.
#include <array>

#include "support/number_write.h"

namespace pellwick {

char* WriteFourDecimalsSeparated(char* out, const double* values, std::size_t count,
                                 char separator) {
  return detail::WriteFourDecimalsSeparatedBaseline(out, values, count, separator);
}

std::span<const detail::FourDecimalLineWriter> detail::FourDecimalLineWriters() {
  static constexpr std::array<FourDecimalLineWriter, 1> kWriters = {
      WriteFourDecimalsSeparatedBaseline};
  return kWriters;
}

}  // namespace pellwick
