// WriteEditedBvh: the BVH file of a model with the edits of
// options.edit (edit/edit_take.h) made before it is written, in the
// writer's number forms. The file appears only once complete; after a
// failure (reported) nothing is left. With memory set, the text is appended
// there instead (path then names the output in messages).
#pragma once

#include <string>

#include "formats/conversion_options.h"
#include "model/mocap_model.h"

namespace pellwick {

bool WriteEditedBvh(const MocapModel& model, const std::string& path,
                    const ConversionOptions& options, const std::string& skeletonName,
                    std::string* memory = nullptr);

}  // namespace pellwick
