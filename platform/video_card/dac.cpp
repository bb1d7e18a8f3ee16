/*
 * Keeps a table of 256 colours with six bits a channel, and builds the standard palette to load
 * into it. Colours arrive either whole, through SetEntry and LoadTable, or a byte at a time,
 * through WriteData after SetWriteIndex; ReadData gives them back in the same red, green, blue
 * order. Reading and writing keep separate indexes and phases, so the two sequences do not disturb
 * each other. Each change to the table also advances generation_.
 */
#include "platform/video_card/dac.h"

namespace dravik13::platform {

namespace {

constexpr uint8_t kComponentMask = 0x3F;

// Entries 0-15: the text colours, each channel at 00h, 15h, 2Ah or 3Fh
// (dark yellow, entry 6, has its green halved to brown).
constexpr std::array<DacColor, 16> kCgaColors{{{0x00, 0x00, 0x00},
                                               {0x00, 0x00, 0x2A},
                                               {0x00, 0x2A, 0x00},
                                               {0x00, 0x2A, 0x2A},
                                               {0x2A, 0x00, 0x00},
                                               {0x2A, 0x00, 0x2A},
                                               {0x2A, 0x15, 0x00},
                                               {0x2A, 0x2A, 0x2A},
                                               {0x15, 0x15, 0x15},
                                               {0x15, 0x15, 0x3F},
                                               {0x15, 0x3F, 0x15},
                                               {0x15, 0x3F, 0x3F},
                                               {0x3F, 0x15, 0x15},
                                               {0x3F, 0x15, 0x3F},
                                               {0x3F, 0x3F, 0x15},
                                               {0x3F, 0x3F, 0x3F}}};

// Entries 16-31; each level serves for red, green and blue alike.
constexpr std::array<uint8_t, 16> kGreys{0x00, 0x05, 0x08, 0x0B, 0x0E, 0x11, 0x14, 0x18,
                                         0x1C, 0x20, 0x24, 0x28, 0x2D, 0x32, 0x38, 0x3F};

// The five channel levels of each ring, lowest first: high, medium and low
// intensity, each at high, medium and low saturation.
constexpr std::array<std::array<uint8_t, 5>, 9> kRingLevels{{{0x00, 0x10, 0x1F, 0x2F, 0x3F},
                                                             {0x1F, 0x27, 0x2F, 0x37, 0x3F},
                                                             {0x2D, 0x31, 0x36, 0x3A, 0x3F},
                                                             {0x00, 0x07, 0x0E, 0x15, 0x1C},
                                                             {0x0E, 0x11, 0x15, 0x18, 0x1C},
                                                             {0x14, 0x16, 0x18, 0x1A, 0x1C},
                                                             {0x00, 0x04, 0x08, 0x0C, 0x10},
                                                             {0x08, 0x0A, 0x0C, 0x0E, 0x10},
                                                             {0x0B, 0x0C, 0x0D, 0x0F, 0x10}}};

// A ring walks the hues from blue through magenta, red, yellow, green and
// cyan back towards blue; each step names the level (0..4) of red, green, blue.
constexpr std::array<std::array<uint8_t, 3>, 24> kHueSteps{
    {{0, 0, 4}, {1, 0, 4}, {2, 0, 4}, {3, 0, 4}, {4, 0, 4}, {4, 0, 3}, {4, 0, 2}, {4, 0, 1},
     {4, 0, 0}, {4, 1, 0}, {4, 2, 0}, {4, 3, 0}, {4, 4, 0}, {3, 4, 0}, {2, 4, 0}, {1, 4, 0},
     {0, 4, 0}, {0, 4, 1}, {0, 4, 2}, {0, 4, 3}, {0, 4, 4}, {0, 3, 4}, {0, 2, 4}, {0, 1, 4}}};

DacTable MakeStandardVgaPalette() {
  DacTable table{};
  for (unsigned i = 0; i < kCgaColors.size(); ++i) table[i] = kCgaColors[i];
  for (unsigned i = 0; i < kGreys.size(); ++i) table[16 + i] = {kGreys[i], kGreys[i], kGreys[i]};
  unsigned entry = 32;
  // Nine rings of 24 steps fill entries 32 to 247 (32 + 9 * 24 = 248). Entry 57 is ring 1, step 1:
  // levels {1, 0, 4} pick 27h, 1Fh and 3Fh from that ring's row.
  for (const auto& levels : kRingLevels)
    for (const auto& step : kHueSteps)
      table[entry++] = {levels[step[0]], levels[step[1]], levels[step[2]]};
  return table;  // entries 248-255 stay black
}

}  // namespace

const DacTable& StandardVgaPalette() {
  static const DacTable table = MakeStandardVgaPalette();
  return table;
}

// Resetting the phase drops a colour of which only one or two bytes had come; its table entry
// keeps the old value.
void Dac::SetWriteIndex(uint8_t index) {
  writeIndex_ = index;
  writePhase_ = 0;
  lastIndexWasRead_ = false;
}

void Dac::SetReadIndex(uint8_t index) {
  readIndex_ = index;
  readPhase_ = 0;
  lastIndexWasRead_ = true;
}

// The bytes wait in pending_ until the third, so the table never holds a half-written colour and
// generation_ moves once per colour, not once per byte. Later colours go to the following entries
// without a new index.
void Dac::WriteData(uint8_t value) {
  pending_[writePhase_] = value & kComponentMask;
  if (++writePhase_ < 3) return;
  table_[writeIndex_] = {pending_[0], pending_[1], pending_[2]};
  ++generation_;
  writePhase_ = 0;
  ++writeIndex_;  // wraps at 256
}

// Each byte comes from the table as it stands at that moment, so an entry changed between two
// reads gives a mix of old and new channels.
uint8_t Dac::ReadData() {
  const DacColor& color = table_[readIndex_];
  uint8_t value = readPhase_ == 0 ? color.red : readPhase_ == 1 ? color.green : color.blue;
  if (++readPhase_ == 3) {
    readPhase_ = 0;
    ++readIndex_;
  }
  return value;
}

void Dac::SetEntry(uint8_t index, DacColor color) {
  table_[index] = {uint8_t(color.red & kComponentMask), uint8_t(color.green & kComponentMask),
                   uint8_t(color.blue & kComponentMask)};
  ++generation_;
}

// The entries are copied without the mask SetEntry applies, so each channel must already lie
// within 00h-3Fh. Both sequences start again at entry 0, red.
void Dac::LoadTable(const DacTable& table) {
  table_ = table;
  writeIndex_ = writePhase_ = readIndex_ = readPhase_ = 0;
  ++generation_;
}

}  // namespace dravik13::platform
