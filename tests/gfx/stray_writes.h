#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/machine.h"

namespace dravik13::gfx_test {

// Runs `operation` and answers the addresses of conventional memory it changed
// outside the blocks DOS handed out during it (with their memory-control
// paragraphs) and outside the XMS move records given to the driver: the bytes
// an operation had no business writing. The operations free their blocks in
// reverse order of allocation, so each free names the segment of the latest
// allocation not yet freed.
inline std::vector<uint32_t> StrayWrites(platform::Machine& machine,
                                         const std::function<void()>& operation) {
  constexpr uint32_t kFirst = 0x500, kEnd = 0xA0000;
  std::vector<uint8_t> before(kEnd - kFirst);
  machine.memory().ReadLinear(kFirst, before.data(), before.size());

  struct Range {
    uint32_t first, end;
  };
  std::vector<Range> allowed;
  std::vector<uint16_t> unfreedParagraphs;
  machine.SetInterruptObserver([&](uint8_t vector, const platform::Cpu& in) {
    if (vector != 0x21) return;
    if (in.ah() == 0x48) unfreedParagraphs.push_back(in.bx());
    if (in.ah() == 0x49 && !unfreedParagraphs.empty()) {
      const uint32_t segment = in.es;
      allowed.push_back({(segment - 1) * 16, (segment + unfreedParagraphs.back() + 1) * 16});
      unfreedParagraphs.pop_back();
    }
  });
  std::vector<uint32_t> moveRecords;
  machine.SetFarCallObserver([&](platform::FarPtr, const platform::Cpu& in) {
    if (in.ah() == 0x0B) moveRecords.push_back(platform::FarPtr{in.ds, in.si()}.Linear());
  });
  operation();
  machine.SetInterruptObserver(nullptr);
  machine.SetFarCallObserver(nullptr);

  for (uint32_t record : moveRecords) allowed.push_back({record, record + 16});

  std::vector<uint8_t> after(before.size());
  machine.memory().ReadLinear(kFirst, after.data(), after.size());
  std::vector<uint32_t> stray;
  for (uint32_t i = 0; i < before.size(); ++i) {
    if (before[i] == after[i]) continue;
    const uint32_t linear = kFirst + i;
    bool inside = false;
    for (const Range& range : allowed) inside |= linear >= range.first && linear < range.end;
    if (!inside) stray.push_back(linear);
  }
  return stray;
}

}  // namespace dravik13::gfx_test
