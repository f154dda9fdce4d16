// The packed product's build stamp as pack_tess wrote it: known without decoding package 0, so the
// transcript can name the build before the screen opens and package 0 decodes while the language
// chooser waits.
#include "build_stamp.h"
#include "product/BuiltinProduct.h"

namespace tess {

const char* BuiltinBuildStamp() {
  return TESS_BUILD_STAMP;
}

}  // namespace tess
