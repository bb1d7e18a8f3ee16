#include "video/library.h"

namespace video {

int16_t Library::DetectXms() { return 0; }
uint16_t Library::XmsAlloc(uint32_t) { return 0; }
uint16_t Library::XmsFree(uint16_t) { return 0; }
uint32_t Library::XmsFreeMemory() { return 0; }
uint16_t Library::XmsPut(uint16_t, uint32_t, uint32_t, uint32_t) { return 0; }
uint16_t Library::XmsGet(uint16_t, uint32_t, uint32_t, uint32_t) { return 0; }
void Library::XmsToScreen(uint16_t, uint16_t, int16_t, int16_t, uint16_t, int16_t, int16_t) {}
void Library::ScreenToXms(uint16_t, uint16_t, int16_t, int16_t, uint16_t, int16_t, int16_t) {}

}  // namespace video
