#pragma once

#include <array>
#include <cstdint>

namespace dravik13::platform {

// One colour-table entry: red, green and blue, 6 bits each (0..63).
struct DacColor {
  uint8_t red = 0, green = 0, blue = 0;
  friend constexpr bool operator==(const DacColor&, const DacColor&) = default;
};

using DacTable = std::array<DacColor, 256>;

// The standard VGA 256-colour table: the 16 CGA colours, 16 greys, nine rings
// of 24 hues (three intensities at three saturations each) and 8 black.
const DacTable& StandardVgaPalette();

// The VGA colour table behind ports 3C7h, 3C8h and 3C9h.
//
// Writing 3C8h picks the entry the next writes go to; three writes of 3C9h
// carry its red, green and blue, and the entry changes when the third arrives;
// the write index then moves on to the next entry (255 wraps to 0). Writing
// 3C7h picks the entry the next reads come from, and three reads of 3C9h give
// its red, green and blue before the read index moves on. The two sequences
// keep their own index and position, as on VGA hardware. Only the low 6 bits of
// a written value are kept.
class Dac {
 public:
  Dac() { LoadTable(StandardVgaPalette()); }

  void SetWriteIndex(uint8_t index);
  void SetReadIndex(uint8_t index);
  void WriteData(uint8_t value);
  uint8_t ReadData();
  uint8_t WriteIndex() const { return writeIndex_; }  // what reading 3C8h gives
  // What reading 3C7h gives: 3 after a read index was set, 0 after a write index.
  uint8_t State() const { return lastIndexWasRead_ ? 0x03 : 0x00; }

  // A mode set loads the standard table and starts both sequences afresh.
  void LoadTable(const DacTable& table);
  // The firmware's palette services reach entries directly.
  void SetEntry(uint8_t index, DacColor color);
  const DacTable& table() const { return table_; }
  // Counts every change of the table, so a host can tell when to rebuild its colours.
  uint64_t generation() const { return generation_; }

 private:
  DacTable table_{};
  uint8_t writeIndex_ = 0, writePhase_ = 0;
  uint8_t readIndex_ = 0, readPhase_ = 0;
  std::array<uint8_t, 3> pending_{};
  bool lastIndexWasRead_ = false;
  uint64_t generation_ = 0;
};

}  // namespace dravik13::platform
