#include "core/convert.h"

#include "core/mocap_model.h"
#include "support/file_exists.h"

namespace pellwick {

bool ConvertFileSet(std::string asfPath, std::string amcPath, std::string bvhPath) {
  MocapModel model;
  if (FileExists(bvhPath)) return false;
  if (!model.ReadAsf(asfPath)) return false;
  if (!model.ReadAmc(amcPath)) return false;
  return model.WriteBvh(bvhPath);
}

}  // namespace pellwick
