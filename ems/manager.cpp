#include "ems/manager.h"

#include "platform/machine.h"
#include "platform/program_end.h"

namespace ems {

Manager::Manager(platform::Machine& machine) : machine_(machine) {}

int16_t Manager::EmsPresent() { return 0; }
uint16_t Manager::EmsPageFrame() { return 0; }
int16_t Manager::EmsMappableCount() { return 0; }
void Manager::EmsGetMappableArray(uint16_t&, uint16_t&) {}
uint16_t Manager::EmsAllocate(uint32_t&) { return 0; }
void Manager::EmsRelease(uint16_t&) {}
void Manager::EmsMapPage(uint16_t&, uint16_t&, uint16_t&) {}
float Manager::EmsVersion() { return 0; }
uint16_t Manager::EmsTotalPages() { return 0; }
uint16_t Manager::EmsFreePages() { return 0; }
void Manager::EmsSavePageMap(uint16_t&) {}
void Manager::EmsRestorePageMap(uint16_t&) {}
void Manager::EmsFail() { EndWith("EMM:Critical Error"); }
void Manager::CallDriver() { machine_.Interrupt(0x67, in_, out_); }
void Manager::FailUnlessAxIsZero() {}
void Manager::FailUnlessAhIsZero() {}
void Manager::EndWith(std::string_view) { throw platform::ProgramEnd(platform::kExitFatal); }

}  // namespace ems
