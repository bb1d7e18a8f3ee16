/*
 * Constructor and destructor each raise the DOS interrupt; segment_ links them, and its 0 after a
 * failed request keeps the destructor from freeing anything.
 */
#include "apps/dos_block.h"

#include <algorithm>

#include "platform/machine.h"
#include "platform/registers.h"

namespace dravik13::apps {

namespace {
constexpr uint8_t kDosInterrupt = 0x21;
}

DosBlock::DosBlock(platform::Machine& machine, uint32_t bytes) : machine_(machine) {
  platform::RegisterRecord in, out;
  in.ax = 0x4800;
  // Rounds up to 16-byte paragraphs (17 bytes ask for 2), at most 0x1000, the 64 KB one segment's
  // offsets reach.
  in.bx = uint16_t(std::min<uint32_t>((bytes + 15) / 16, 0x1000));
  machine_.Interrupt(kDosInterrupt, in, out);
  if (!(out.flags & platform::kCarryFlag)) segment_ = out.ax;
}

DosBlock::~DosBlock() {
  if (segment_ == 0) return;
  platform::RegisterRecord in, out;
  in.ax = 0x4900;
  in.es = segment_;
  machine_.Interrupt(kDosInterrupt, in, out);
}

}  // namespace dravik13::apps
