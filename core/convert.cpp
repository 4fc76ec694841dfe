#include "core/convert.h"

#include <new>

#include "core/mocap_model.h"
#include "support/error_report.h"
#include "support/file_exists.h"

namespace pellwick {

bool ConvertFileSet(std::string asfPath, std::string amcPath, std::string bvhPath) {
  if (FileExists(bvhPath)) return false;
  // A take too large for memory fails like any other input: with a message,
  // and with nothing written, since the output is written last.
  try {
    MocapModel model;
    if (!model.ReadAsf(asfPath)) return false;
    if (!model.ReadAmc(amcPath)) return false;
    return model.WriteBvh(bvhPath);
  } catch (const std::bad_alloc&) {
    return ReportError(kCannotAllocateMemory, "", "ASFAMC", __LINE__);
  }
}

}  // namespace pellwick
