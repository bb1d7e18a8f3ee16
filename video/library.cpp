#include "video/library.h"

#include "platform/machine.h"
#include "video/bank_window.h"
#include "video/dos_requests.h"
#include "video/library_addressing.h"
#include "video/reference_paths.h"
#include "video/surface_state.h"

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
  static_assert(sizeof(SurfaceState) <= kStateBytes && alignof(SurfaceState) <= 8);
  new (stateStorage_) SurfaceState();
  records_ = platform::FarPtr{
      dos::AllocateParagraphs(machine_, kRecordParagraphs).value_or(kFallbackRecordSegment), 0};
  mouseHandlerEntry_ = machine_.AddCallback([this](platform::Cpu& cpu) { MouseHandler(cpu); });
}

Library::~Library() {
  UnhookKeyEvents();
  machine_.RemoveCallback(mouseHandlerEntry_);
  state().~SurfaceState();
}

uint16_t Library::GetBytesPerLine() const { return state().bytesPerLine; }
uint16_t Library::GetScreenWidth() const { return state().width; }
uint16_t Library::GetScreenHeight() const { return state().height; }
uint16_t Library::GetPageCount() const { return state().pageCount; }
int16_t Library::GetDrawPage() const { return state().drawPage; }
void Library::SetSpriteKey(int32_t key) { state().spriteKey = key; }
int16_t Library::MouseX() const { return state().mouseX; }
int16_t Library::MouseY() const { return state().mouseY; }
uint16_t Library::MouseButtons() const { return state().mouseButtons; }
void Library::SetPointerKey(Color colour) { state().pointerKey = colour; }

}  // namespace dravik13::video
