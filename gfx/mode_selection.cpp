#include "ems/manager.h"
#include "gfx/services.h"
#include "platform/machine.h"
#include "platform/program_end.h"

namespace gfx {

Services::Services(video::Library& library, ems::Manager& ems, platform::Machine& machine)
    : library_(library), ems_(ems), machine_(machine) {
  ems_.SetShutdown([this] { ShutdownGraphics(); });
}

Services::~Services() { ems_.SetShutdown(nullptr); }

void Services::SetVesaMode(int16_t&, int16_t&, int16_t&) {}
void Services::SelectPixelFormat(int16_t&) {}
void Services::SetMode320x200(int16_t&) {}
void Services::SetMode320x240(int16_t&) {}
void Services::SetMode320x400(int16_t&) {}
void Services::SetMode320x480(int16_t&) {}
void Services::SetMode400x300(int16_t&) {}
void Services::SetMode512x384(int16_t&) {}
void Services::SetMode640x350(int16_t&) {}
void Services::SetMode640x400(int16_t&) {}
void Services::SetMode640x480(int16_t&) {}
void Services::SetMode800x600(int16_t&) {}
void Services::SetMode1024x768(int16_t&) {}
void Services::SetMode1152x864(int16_t&) {}
void Services::SetMode1280x1024(int16_t&) {}
void Services::SetMode1600x1200(int16_t&) {}
void Services::ShutdownGraphics() {}
void Services::RemoveMouseHandler() {}
std::string Services::DescribeVesaMode(int16_t&) { return {}; }
void Services::FatalExit(std::string_view, bool) {
  throw platform::ProgramEnd(platform::kExitFatal);
}

}  // namespace gfx
