#pragma once

#include <cstdint>
#include <optional>

namespace dravik13::platform {
class Machine;
}

// The DOS services the video library needs: conventional memory for the
// records it hands to the firmware and drivers, and for FarBlock.
namespace dravik13::video::dos {

// Function 48h, BX = paragraphs: the segment of the new block, or nothing.
std::optional<uint16_t> AllocateParagraphs(platform::Machine& machine, uint16_t paragraphs);
// Function 49h, ES = segment of a block from 48h.
void FreeParagraphs(platform::Machine& machine, uint16_t segment);

}  // namespace dravik13::video::dos
