/*
 * Checks the values a surface holds before any mode is set, first in a SurfaceState by itself and
 * then through the accessors of a Library built on an untouched machine.
 */
#include "video/surface_state.h"

#include <gtest/gtest.h>

#include "platform/machine.h"
#include "video/library.h"

namespace dravik13::video {
namespace {

TEST(SurfaceStateTest, StartsWithTheDocumentedValues) {
  SurfaceState state;
  // Bytes 4 and 5 form a little-endian word, so 0x00 and 0x01 read as 0x0100.
  EXPECT_EQ(state.vbeInfo[4], 0x00);
  EXPECT_EQ(state.vbeInfo[5], 0x01);
  EXPECT_EQ(state.vbeInfo[0], 0x00);
  EXPECT_EQ(state.modeInfo[0x1E], 1);
  EXPECT_EQ(state.bytesPerPixel, 1);
  EXPECT_EQ(state.surfaceSegment, 0xA000);
  EXPECT_EQ(state.emsBank, 0xFFFF);
  EXPECT_EQ(state.spriteKey, -1);
  EXPECT_EQ(state.pointerKey, 0xFF);
  for (const PointerBlock* block : {&state.pointerImage, &state.pointerSave, &state.pageFlipSave}) {
    EXPECT_EQ(block->bytes[0], 15);
    EXPECT_EQ(block->bytes[1], 0);
    EXPECT_EQ(block->bytes[2], 15);
    EXPECT_EQ(block->bytes[3], 0);
  }
  EXPECT_EQ(state.fixedPages, 0u);
}

TEST(SurfaceStateTest, ALibraryOnAFreshMachineHoldsTheStartValues) {
  platform::Machine machine;
  Library library(machine);
  EXPECT_EQ(library.GetBytesPerLine(), 0);
  EXPECT_EQ(library.GetScreenHeight(), 0);
  EXPECT_EQ(library.GetPageCount(), 0);
  EXPECT_EQ(library.GetDrawPage(), 0);
  // The surface has no rows yet, so even (0, 0) is outside, which reads as -1.
  EXPECT_EQ(library.GetPixel(0, 0), -1);
}

}  // namespace
}  // namespace dravik13::video
