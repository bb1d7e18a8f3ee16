#include "gfx/services.h"

namespace gfx {

bool Services::SaveScreenBmp(std::string&) { return false; }

}  // namespace gfx
