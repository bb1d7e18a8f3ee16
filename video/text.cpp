#include "video/library.h"

namespace video {

void Library::SelectBiosFont(int16_t) {}
void Library::SetUserFont(uint16_t, uint16_t) {}
void Library::DrawText(int16_t, int16_t, uint16_t, uint16_t, Color, Color) {}

}  // namespace video
