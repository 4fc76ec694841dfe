// The preview painter as a loadable module: pellwick-convert opens it only
// when a preview is asked for, so that converting never loads Qt (which
// would add its start-up time and memory to every conversion).
#include <string>

#include "preview/preview_sheet.h"

extern "C" __attribute__((visibility("default"))) bool pellwick_preview_draw_sheet(
    const pellwick::preview::Take& take, std::string& png, std::string& error) {
  return pellwick::preview::DrawSheet(take, png, error);
}
