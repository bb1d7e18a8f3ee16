#include "gfx/gif_lzw.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace dravik13::gfx {
namespace {

// Codes as given, the width each was asked for kept; past the last one the
// data has run out.
class ListedCodes {
 public:
  explicit ListedCodes(std::vector<uint32_t> codes) : codes_(std::move(codes)) {}
  uint32_t Next(uint32_t width, uint32_t mask) {
    EXPECT_EQ(mask, (1u << width) - 1);
    widths.push_back(width);
    return next_ < codes_.size() ? codes_[next_++] : 0xFFFFFFFF;
  }
  std::vector<uint32_t> widths;

 private:
  std::vector<uint32_t> codes_;
  size_t next_ = 0;
};

// Every string it is given, as digits, from a sink that gives room Inside
// or never does; it closes after closeAfter strings. As the loader's rows
// do, it gives no room to a string that closes it: that one is drawn.
class RecordedStrings {
 public:
  RecordedStrings(bool givesRoom, size_t closeAfter)
      : givesRoom_(givesRoom), closeAfter_(closeAfter) {}
  bool open() const { return strings.size() < closeAfter_; }
  uint16_t* Inside(uint32_t count) {
    room_.assign(count, 0xEEEE);
    return givesRoom_ && strings.size() + 1 < closeAfter_ ? room_.data() : nullptr;
  }
  void TookInside(uint32_t count) {
    EXPECT_EQ(count, room_.size());
    Record(room_.data(), count);
  }
  bool Draw(const uint16_t* colours, uint32_t count) {
    Record(colours, count);
    return open();
  }
  std::vector<std::string> strings;

 private:
  void Record(const uint16_t* colours, uint32_t count) {
    std::string text;
    for (uint32_t i = 0; i < count; ++i) text += std::to_string(colours[i]);
    strings.push_back(text);
  }
  bool givesRoom_;
  size_t closeAfter_;
  std::vector<uint16_t> room_;
};

struct LzwCase {
  const char* what;
  std::vector<uint32_t> codes;  // with 2-bit roots: 4 clears, 5 ends, 6 the first free code
  std::vector<std::string> strings;
  std::vector<uint32_t> widths;
  size_t closeAfter = 1000;
};

const LzwCase kLzwCases[] = {
    // 6 is the code not yet in the table (the previous string and its first
    // colour); after 0 the table reaches 8 entries and codes widen to 4 bits.
    {"strings, the code not yet in the table and widening",
     {4, 1, 6, 0, 7, 5},
     {"1", "11", "0", "110"},
     {3, 3, 3, 3, 4, 4}},
    {"a clear empties the table and narrows the codes again",
     {4, 2, 6, 3, 7, 4, 1, 6, 5},
     {"2", "22", "3", "223", "1", "11"},
     {3, 3, 3, 3, 4, 4, 3, 3, 3}},
    {"clears in a row, then a root", {4, 4, 4, 3, 5}, {"3"}, {3, 3, 3, 3, 3}},
    {"a first code that is no root draws nothing", {4, 6, 1}, {}, {3, 3}},
    {"a code past the table stops, what was decoded stays",
     {4, 1, 2, 8, 0},
     {"1", "2"},
     {3, 3, 3, 3}},
    {"the data running out stops", {4, 1, 2}, {"1", "2"}, {3, 3, 3, 3}},
    {"a closed sink is asked for no more codes", {4, 1, 2, 3, 0}, {"1", "2"}, {3, 3, 3}, 2},
};

TEST(GifLzwTest, CodesBecomeTheirStringsWhereverTheSinkTakesThem) {
  for (const LzwCase& c : kLzwCases) {
    for (const bool givesRoom : {true, false}) {
      SCOPED_TRACE(std::string(c.what) + (givesRoom ? ", spelled Inside" : ", drawn"));
      ListedCodes codes(c.codes);
      RecordedStrings sink(givesRoom, c.closeAfter);
      auto lzw = std::make_unique<GifLzw>();
      lzw->Decode(codes, 2, sink);
      EXPECT_EQ(sink.strings, c.strings);
      EXPECT_EQ(codes.widths, c.widths);
    }
  }
}

// With 8-bit roots the table fills at 4096 entries: codes stay 12 bits wide
// and add nothing more, and the last entry still spells its string.
TEST(GifLzwTest, AFullTableKeepsTwelveBitCodesAndItsStrings) {
  std::vector<uint32_t> list = {256, 7};
  // Each 258 + k names the string before it and one more 7: 7, 77, 777...
  // until the table is full at 4095.
  for (uint32_t code = 258; code < 4096; ++code) list.push_back(code);
  list.push_back(4095);  // once more, when nothing more is added
  list.push_back(257);
  ListedCodes codes(list);
  RecordedStrings sink(false, 100000);
  auto lzw = std::make_unique<GifLzw>();
  lzw->Decode(codes, 8, sink);
  ASSERT_EQ(sink.strings.size(), list.size() - 2);
  EXPECT_EQ(sink.strings.back(), std::string(4096 - 258 + 1, '7'));
  EXPECT_EQ(sink.strings[sink.strings.size() - 2], std::string(4096 - 258 + 1, '7'));
  EXPECT_EQ(codes.widths.back(), 12u);
}

}  // namespace
}  // namespace dravik13::gfx
