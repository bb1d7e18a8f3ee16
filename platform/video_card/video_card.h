#pragma once

#include <cstdint>

namespace platform {

class Machine;

struct VideoCardConfig {
  bool vbe = true;  // false: a card without VESA BIOS Extensions
  uint32_t memoryBytes = 16u << 20;
  uint16_t granularityKb = 64;
};

// The VGA/VESA card: video memory, the VBE firmware, the BIOS video services,
// the text screen, the colour table (DAC) and the status port.
class VideoCard {
 public:
  explicit VideoCard(const VideoCardConfig& config) : config_(config) {}
  void Attach(Machine& machine) { machine_ = &machine; }

 private:
  VideoCardConfig config_;
  Machine* machine_ = nullptr;
};

}  // namespace platform
