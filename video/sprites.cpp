#include "video/library.h"

namespace video {

void Library::GetSprite(int16_t, int16_t, int16_t, int16_t, uint16_t, uint16_t) {}
void Library::PutSprite(int16_t, int16_t, uint16_t, uint16_t) {}
void Library::PutRow(int16_t, int16_t, int16_t, uint16_t, uint16_t) {}
void Library::GetRow(int16_t, int16_t, int16_t, uint16_t, uint16_t) {}
void Library::EmsToScreen(int16_t, int16_t, uint16_t, int16_t, int16_t, int16_t, int16_t, int16_t,
                          int16_t) {}
void Library::ScreenToEms(int16_t, int16_t, uint16_t, int16_t, int16_t, int16_t, int16_t, int16_t,
                          int16_t) {}

}  // namespace video
