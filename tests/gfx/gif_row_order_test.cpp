// The order in which the GIF loader's rows reach the surface. On an EMS
// surface of 16384-pixel lines every four rows lie in a 64 KB bank of their
// own, so the banks the library maps, in order, record the rows written: an
// interlaced picture's passes (rows 0 and 8, then 4 and 12, then 2, 6, 10, 14,
// then the odd rows), and, for a file cut short, the rows decoded before the
// cut and nothing later, the row begun included.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/gfx/services_fixture.h"

namespace dravik13::gfx_test {
namespace {

constexpr int16_t kLineWidth = 16384;  // pixels, so four rows a bank
constexpr uint16_t kRows = 16;

class GifRowOrderTest : public ServicesTest {
 protected:
  struct Load {
    std::vector<uint16_t> banks;  // mapped while it loaded, repeats counted once
    std::vector<int32_t> pixels;  // the picture's 11 x 16 afterwards, row by row
  };
  // The picture: the first `length` bytes of the test file.
  Load LoadPicture(size_t length, bool reference) {
    Build();
    library->UseReferencePaths(reference);
    SetMode(640, 480, 8);
    platform::Cpu allocate = platform::Cpu::WithAh(0x43);
    allocate.set_bx(kRows * kLineWidth / 0x4000);
    machine->Interrupt(0x67, allocate);
    library->SetEmsSurface(allocate.dx(), kLineWidth, int16_t(kRows));
    std::vector<uint8_t> bytes =
        FileBytesAt(std::string(D13_TEST_DATA) + "/gif/interlaced_11x16.gif");
    bytes.resize(std::min(bytes.size(), length));
    WriteFile("PICTURE.GIF", bytes);
    Load load;
    std::vector<uint16_t>& banks = load.banks;
    machine->SetInterruptObserver([&](uint8_t vector, const platform::Cpu& in) {
      // Physical page 0 takes the first logical page of the bank.
      if (vector != 0x67 || in.ax() != 0x4400) return;
      const uint16_t bank = uint16_t(in.bx() / 4);
      if (banks.empty() || banks.back() != bank) banks.push_back(bank);
    });
    services->LoadGif("PICTURE.GIF", 11, int16_t(kRows));
    machine->SetInterruptObserver(nullptr);
    for (int16_t y = 0; y < int16_t(kRows); ++y)
      for (int16_t x = 0; x < 11; ++x) load.pixels.push_back(library->GetPixel(x, y));
    return load;
  }

  static std::vector<uint8_t> FileBytesAt(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
  }
};

TEST_F(GifRowOrderTest, InterlacedRowsArriveInTheirPasses) {
  // The background box, rows 0 to 15 (banks 0 to 3); then the rows in pass
  // order, each in bank row / 4.
  std::vector<uint16_t> expected = {0, 1, 2, 3};
  for (int row : {0, 8, 4, 12, 2, 6, 10, 14, 1, 3, 5, 7, 9, 11, 13, 15}) {
    const uint16_t bank = uint16_t(row / 4);
    if (expected.back() != bank) expected.push_back(bank);
  }
  EXPECT_EQ(LoadPicture(SIZE_MAX, false).banks, expected);
  EXPECT_EQ(LoadPicture(SIZE_MAX, true).banks, expected);
}

// Cut anywhere in its image data, the picture's rows reach the surface in
// the order and as far as a pixel at a time puts them: the row begun when
// the data ran out is not lost.
TEST_F(GifRowOrderTest, ACutFileHandsOnTheRowsDecodedInOrder) {
  const std::vector<uint16_t> whole = LoadPicture(SIZE_MAX, true).banks;
  for (size_t length = 410; length < 590; length += 3) {
    SCOPED_TRACE(length);
    const Load plain = LoadPicture(length, true), fast = LoadPicture(length, false);
    EXPECT_EQ(fast.banks, plain.banks);
    EXPECT_EQ(fast.pixels, plain.pixels);
    ASSERT_LE(plain.banks.size(), whole.size());
    EXPECT_TRUE(std::equal(plain.banks.begin(), plain.banks.end(), whole.begin()));
  }
}

}  // namespace
}  // namespace dravik13::gfx_test
