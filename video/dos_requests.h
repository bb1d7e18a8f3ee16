#pragma once

#include <cstdint>
#include <optional>

namespace platform {
class Machine;
}

// The one DOS service the video library needs for itself: conventional memory
// for the records it hands to the firmware and drivers.
namespace video::dos {

// Function 48h, BX = paragraphs: the segment of the new block, or nothing.
std::optional<uint16_t> AllocateParagraphs(platform::Machine& machine, uint16_t paragraphs);

}  // namespace video::dos
