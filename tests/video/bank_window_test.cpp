#include <gtest/gtest.h>

#include <vector>

#include "video/bank_window.h"

namespace dravik13::video {
namespace {

// Every length, short and long: byte i is byte i mod 4 of the pattern, and
// nothing past the end is touched.
TEST(FillPatternTest, RepeatsTheFourBytesForEveryLength) {
  for (uint32_t length = 0; length <= 200; ++length) {
    std::vector<uint8_t> buffer(length + 8, 0xEE);
    FillPattern(buffer.data(), 0x44332211, length);
    for (uint32_t i = 0; i < length; ++i)
      ASSERT_EQ(buffer[i], 0x11 * ((i & 3) + 1)) << length << " at " << i;
    for (uint32_t i = length; i < buffer.size(); ++i) ASSERT_EQ(buffer[i], 0xEE) << length;
  }
}

}  // namespace
}  // namespace dravik13::video
