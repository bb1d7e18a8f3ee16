/*
 * Drives the card's colour table through ports 3C7h, 3C8h and 3C9h and checks what comes back,
 * then watches the retrace bit at 3DAh. The helpers Write and Read choose an index before they
 * pass values, which starts a new triple; tests that need a sequence to carry on use the ports
 * directly. Some expected values are never written here and come from the table the machine starts
 * with.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/video_card/video_card.h"
#include "tests/platform/video_card_fixture.h"

namespace dravik13::platform::testing {
namespace {

class DacTest : public VideoCardTest {
 protected:
  void Write(uint8_t index, const std::vector<uint8_t>& values) {
    machine().Out(0x3C8, index);
    for (uint8_t value : values) machine().Out(0x3C9, value);
  }
  // The count is in components, three to an entry; any other multiple leaves the read sequence
  // inside a triple.
  std::vector<uint8_t> Read(uint8_t index, size_t count) {
    machine().Out(0x3C7, index);
    std::vector<uint8_t> values;
    for (size_t i = 0; i < count; ++i) values.push_back(machine().In(0x3C9));
    return values;
  }
};

struct Sequence {
  const char* what;
  uint8_t writeIndex;
  std::vector<uint8_t> written;
  uint8_t readIndex;
  std::vector<uint8_t> expected;
};

// In the wrapping rows six values make two triples, the first for entry 255 and the second for
// entry 0. In the six-bit row 40h becomes 0, as only its bit 6 is set.
const Sequence kSequences[] = {
    {"one entry", 10, {1, 2, 3}, 10, {1, 2, 3}},
    {"the index moves on after each triple", 10, {1, 2, 3, 4, 5, 6}, 11, {4, 5, 6}},
    {"a run of writes fills consecutive entries",
     100,
     {9, 8, 7, 6, 5, 4, 3, 2, 1},
     100,
     {9, 8, 7, 6, 5, 4, 3, 2, 1}},
    {"writes wrap from 255 to 0", 255, {11, 12, 13, 14, 15, 16}, 0, {14, 15, 16}},
    {"reads wrap from 255 to 0", 255, {21, 22, 23, 24, 25, 26}, 255, {21, 22, 23, 24, 25, 26}},
    {"only six bits are kept", 3, {0xFF, 0x40, 0x7F}, 3, {0x3F, 0x00, 0x3F}},
    {"an unfinished triple changes nothing", 20, {1, 2}, 20, {0x0E, 0x0E, 0x0E}},
};

TEST_F(DacTest, WriteThenReadBack) {
  for (const Sequence& s : kSequences) {
    SCOPED_TRACE(s.what);
    Rebuild({});
    Write(s.writeIndex, s.written);
    EXPECT_EQ(Read(s.readIndex, s.expected.size()), s.expected);
  }
}

TEST_F(DacTest, ReadAndWriteSequencesKeepTheirOwnIndex) {
  machine().Out(0x3C8, 5);
  machine().Out(0x3C9, 0x10);
  EXPECT_EQ(Read(40, 4), (std::vector<uint8_t>{0x3F, 0x00, 0x00, 0x3F}));  // entries 40, 41
  // The write sequence still stands at entry 5's green despite the reads between: 11h and 12h
  // complete that entry, and 13h waits as the red of entry 6.
  machine().Out(0x3C9, 0x11);
  machine().Out(0x3C9, 0x12);
  machine().Out(0x3C9, 0x13);            // entry 6 starts
  EXPECT_EQ(machine().In(0x3C9), 0x10);  // the read sequence went on at entry 41: green
  EXPECT_EQ(Read(5, 3), (std::vector<uint8_t>{0x10, 0x11, 0x12}));
  EXPECT_EQ(card().dac().table()[6].red, 0x2A);  // not yet written: triple unfinished
}

TEST_F(DacTest, SettingAnIndexRestartsItsTriple) {
  Write(7, {1, 2});
  // Without the restart the 4 would complete the earlier triple as 1, 2, 4.
  Write(7, {4, 5, 6});
  EXPECT_EQ(Read(7, 3), (std::vector<uint8_t>{4, 5, 6}));
  Read(8, 1);
  EXPECT_EQ(Read(8, 3), (std::vector<uint8_t>{0x15, 0x15, 0x15}));
}

TEST_F(DacTest, IndexPortsReadBack) {
  Write(9, {1, 2, 3});
  // The full triple moved the index on from 9 to 10.
  EXPECT_EQ(machine().In(0x3C8), 10);
  EXPECT_EQ(machine().In(0x3C7), 0x00);  // write sequence last chosen
  machine().Out(0x3C7, 0);
  // This port answers with the kind of sequence last chosen, not with an index.
  EXPECT_EQ(machine().In(0x3C7), 0x03);  // read sequence
}

// Bit 3 of 3DAh: a wait for the retrace to end and the next to begin ends,
// and the same reads give the same answers on every machine.
TEST_F(DacTest, RetraceBitToggles) {
  std::vector<uint8_t> first;
  for (int i = 0; i < 64; ++i) first.push_back(machine().In(0x3DA));
  int inRetrace = 0;
  for (uint8_t status : first) inRetrace += (status & 0x08) != 0;
  EXPECT_GT(inRetrace, 0);
  EXPECT_LT(inRetrace, 64);
  Rebuild({});
  for (int i = 0; i < 64; ++i) ASSERT_EQ(machine().In(0x3DA), first[size_t(i)]);
  for (int flip = 0; flip < 5; ++flip) {
    // One counter covers both waits, so a bit that never changes fails the test after 1000 reads
    // instead of hanging it.
    int reads = 0;
    while (machine().In(0x3DA) & 0x08) ASSERT_LT(++reads, 1000);
    while (!(machine().In(0x3DA) & 0x08)) ASSERT_LT(++reads, 1000);
  }
}

}  // namespace
}  // namespace dravik13::platform::testing
