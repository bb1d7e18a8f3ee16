#include "video/library.h"

#include "platform/machine.h"
#include "video/bank_window.h"
#include "video/dos_requests.h"
#include "video/reference_paths.h"

namespace dravik13::video {

namespace {

// The library's records that the firmware and drivers read and write: the VBE
// controller block, the VBE mode block and the XMS move record.
constexpr uint16_t kRecordParagraphs = (256 + 256 + 16 + 15) / 16;
// Where the records go when DOS has no memory to give (a machine without DOS):
// the last kilobyte below the video memory, where a BIOS keeps its extended data.
constexpr uint16_t kFallbackRecordSegment = 0x9FC0;

}  // namespace

Library::Library(platform::Machine& machine)
    : machine_(machine),
      referencePaths_(ReferencePathsChosen()),
      window_(std::make_unique<BankWindow>(machine.memory())) {
  records_ = platform::FarPtr{
      dos::AllocateParagraphs(machine_, kRecordParagraphs).value_or(kFallbackRecordSegment), 0};
  mouseHandlerEntry_ = machine_.AddCallback([this](platform::Cpu& cpu) { MouseHandler(cpu); });
}

Library::~Library() {
  UnhookKeyEvents();
  machine_.RemoveCallback(mouseHandlerEntry_);
}

}  // namespace dravik13::video
