#include "platform/zeroed_pages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace dravik13::platform {
namespace {

constexpr size_t kBytes = 3 * 4096 + 100;  // whole pages and a piece

struct ClearCase {
  size_t from, length;
};

class ZeroedPagesClearTest : public testing::TestWithParam<ClearCase> {};

// Written bytes inside the range read as zeros afterwards, those outside keep
// their values, whether the range covers whole pages or only parts of them.
TEST_P(ZeroedPagesClearTest, ZerosExactlyTheRange) {
  ZeroedPages pages(kBytes);
  ASSERT_TRUE(std::all_of(pages.data(), pages.data() + kBytes, [](uint8_t b) { return b == 0; }));
  std::memset(pages.data(), 0xA5, kBytes);
  const auto [from, length] = GetParam();
  pages.Clear(from, length);
  for (size_t i = 0; i < kBytes; ++i) {
    const uint8_t want = i >= from && i < from + length ? 0 : 0xA5;
    ASSERT_EQ(pages.data()[i], want) << "byte " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(Ranges, ZeroedPagesClearTest,
                         testing::Values(ClearCase{0, kBytes}, ClearCase{0, 4096},
                                         ClearCase{1, 4096 * 2}, ClearCase{4095, 2},
                                         ClearCase{100, 10}, ClearCase{4096, kBytes - 4096},
                                         ClearCase{4097, kBytes - 4097}, ClearCase{5, 0}));

// Pages written and pages never touched, side by side, all read as zeros.
TEST(ZeroedPagesTest, ClearsWrittenPagesAmongUntouchedOnes) {
  ZeroedPages pages(16 * 4096);
  for (size_t page : {0, 2, 3, 9, 15}) std::memset(pages.data() + page * 4096, 0x5A, 4096);
  pages.Clear(0, 16 * 4096);
  EXPECT_TRUE(
      std::all_of(pages.data(), pages.data() + 16 * 4096, [](uint8_t b) { return b == 0; }));
}

TEST(ZeroedPagesTest, ACleanedBufferTakesWritesAgain) {
  ZeroedPages pages(kBytes);
  pages.data()[8192] = 7;
  pages.Clear();
  EXPECT_EQ(pages.data()[8192], 0);
  pages.data()[8192] = 9;
  EXPECT_EQ(pages.data()[8192], 9);
  EXPECT_EQ(pages.size(), kBytes);
}

}  // namespace
}  // namespace dravik13::platform
