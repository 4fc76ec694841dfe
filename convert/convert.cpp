#include "convert/convert.h"

#include <new>
#include <utility>

#include "formats/amc_reader.h"
#include "formats/asf_reader.h"
#include "formats/bvh_writer.h"
#include "model/mocap_model.h"
#include "support/error_report.h"
#include "support/file_exists.h"

namespace pellwick {

bool ConvertFileSet(std::string asfPath, std::string amcPath, std::string bvhPath) {
  return ConvertFileSet(std::move(asfPath), std::move(amcPath), std::move(bvhPath),
                        ConversionOptions());
}

bool ConvertFileSet(std::string asfPath, std::string amcPath, std::string bvhPath,
                    const ConversionOptions& options) {
  if (FileExists(bvhPath)) return false;
  // A take too large for memory fails like any other input: with a message,
  // and with nothing written, since the output is written last.
  try {
    MocapModel model;
    if (!ReadAsf(asfPath, model)) return false;
    if (!ReadAmc(amcPath, model)) return false;
    return WriteBvh(model, bvhPath, options);
  } catch (const std::bad_alloc&) {
    return ReportError(kCannotAllocateMemory, "", site::kOutOfMemory);
  }
}

}  // namespace pellwick
