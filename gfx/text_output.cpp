#include "gfx/services.h"

namespace gfx {

void Services::PrintText(int16_t&, int16_t&, std::string&, int32_t&, int32_t&) {}
void Services::LoadFont(std::string&) {}
void Services::EnsureXmsBlock() {}

}  // namespace gfx
