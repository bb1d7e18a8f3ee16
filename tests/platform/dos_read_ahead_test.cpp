#include <string>
#include <vector>

#include "tests/platform/dos_fixture.h"

namespace dravik13::platform {
namespace {

// Bytes that repeat at no power of two, so a piece served from the wrong
// place in the file shows.
std::string Pattern(size_t length) {
  std::string bytes(length, '\0');
  for (size_t i = 0; i < length; ++i) bytes[i] = char((i * 7 + i / 251) & 0xFF);
  return bytes;
}

class DosReadAheadTest : public DosTest {
 protected:
  // Two host buffers' worth and a tail.
  static constexpr size_t kLength = 2 * 65536 + 777;

  DosReadAheadTest() : content_(Pattern(kLength)) { PutFile("work/data.bin", content_); }

  std::string ReadToEnd(uint16_t handle, uint16_t count) {
    std::string all;
    for (;;) {
      std::string piece = Read(handle, count);
      if (piece.empty()) return all;
      EXPECT_LE(piece.size(), count);
      all += piece;
    }
  }

  std::string content_;
};

TEST_F(DosReadAheadTest, ReadsOfEverySizeGiveTheFileAsItIs) {
  for (uint16_t count : {1, 3, 640, 4095, 4096, 32768, 65534, 65535}) {
    SCOPED_TRACE(count);
    uint16_t handle = Open("DATA.BIN");
    EXPECT_EQ(ReadToEnd(handle, count), content_);
    EXPECT_EQ(Seek(handle, 1, 0), kLength);
    Close(handle);
  }
}

TEST_F(DosReadAheadTest, ReadsOfMixedSizesFollowEachOther) {
  uint16_t handle = Open("DATA.BIN");
  std::string all;
  const uint16_t counts[] = {10, 65535, 1, 100, 65000, 2, 40000};
  for (uint16_t count : counts) all += Read(handle, count);
  EXPECT_EQ(all, content_.substr(0, all.size()));
  EXPECT_EQ(all.size(), kLength);
  Close(handle);
}

// The handle number's buffer outlives the file: nothing of the last file, nor
// of an earlier state of the same file, is served again.
TEST_F(DosReadAheadTest, AHandleNumberOpenedAgainReadsOnlyItsNewFile) {
  PutFile("work/other.bin", "other file");
  uint16_t first = Open("DATA.BIN");
  EXPECT_EQ(Read(first, 300), content_.substr(0, 300));
  Close(first);
  uint16_t second = Open("OTHER.BIN");
  EXPECT_EQ(second, first);
  EXPECT_EQ(Seek(second, 0, 6), 6u);
  EXPECT_EQ(Read(second, 300), "file");
  Close(second);
  PutFile("work/data.bin", "rewritten");
  uint16_t third = Open("DATA.BIN");
  EXPECT_EQ(third, first);
  EXPECT_EQ(Seek(third, 0, 2), 2u);
  EXPECT_EQ(Read(third, 300), "written");
  Close(third);
}

TEST_F(DosReadAheadTest, SeeksInsideAndOutsideTheReadBytesLandExactly) {
  uint16_t handle = Open("DATA.BIN");
  Read(handle, 100);  // the first host buffer is held
  struct Step {
    const char* what;
    uint8_t origin;
    int32_t offset;
    uint32_t position;
  } steps[] = {
      {"back inside", 0, 50, 50},
      {"forward inside", 1, 1000, 1066},  // 50 + 16 read + 1000
      {"to the end of the held bytes", 0, 65536, 65536},
      {"just before it", 1, -17, 65535},
      {"forward outside", 0, 70000, 70000},
      {"back outside", 0, 10, 10},
      {"from the end (5 bytes left to read)", 2, -5, uint32_t(kLength - 5)},
      {"back from the current position", 1, -65600, uint32_t(kLength - 65600)},
      {"past the end", 0, int32_t(kLength + 10), uint32_t(kLength + 10)},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    EXPECT_EQ(Seek(handle, step.origin, step.offset), step.position);
    std::string expected = step.position < kLength ? content_.substr(step.position, 16) : "";
    EXPECT_EQ(Read(handle, 16), expected);
    EXPECT_EQ(Seek(handle, 1, 0), step.position + expected.size());
  }
  Close(handle);
}

TEST_F(DosReadAheadTest, ARefusedSeekLeavesThePositionWhereItWas) {
  uint16_t handle = Open("DATA.BIN");
  Read(handle, 100);
  for (uint8_t origin : {uint8_t(1), uint8_t(2)}) {
    SCOPED_TRACE(origin);
    int32_t beforeTheStart = origin == 1 ? -101 : -int32_t(kLength) - 1;
    Cpu cpu = Call(0x42, origin, handle, uint16_t(uint32_t(beforeTheStart) >> 16),
                   uint16_t(beforeTheStart));
    EXPECT_TRUE(cpu.carry());
    EXPECT_EQ(cpu.ax(), 0x19);
    EXPECT_EQ(Seek(handle, 1, 0), 100u);
    EXPECT_EQ(Read(handle, 4), content_.substr(100, 4));
    Seek(handle, 0, 100);
  }
  Close(handle);
}

TEST_F(DosReadAheadTest, ReadsAtAndPastTheEndGiveNothingAndNoError) {
  PutFile("work/exact.bin", Pattern(65536));  // ends where a host buffer does
  uint16_t handle = Open("EXACT.BIN");
  EXPECT_EQ(Read(handle, 65535).size(), 65535u);
  EXPECT_EQ(Read(handle, 2), Pattern(65536).substr(65535));
  for (int again = 0; again < 2; ++again) {
    Cpu cpu = Call(0x3F, 0, handle, 10, kBuffer.offset, kBuffer.segment);
    EXPECT_FALSE(cpu.carry());
    EXPECT_EQ(cpu.ax(), 0);
  }
  EXPECT_EQ(Seek(handle, 0, 70000), 70000u);
  EXPECT_EQ(Read(handle, 10), "");
  EXPECT_EQ(Seek(handle, 1, 0), 70000u);
  Close(handle);

  PutFile("work/empty.bin", "");
  handle = Open("EMPTY.BIN");
  EXPECT_EQ(Read(handle, 100), "");
  EXPECT_EQ(Seek(handle, 1, 0), 0u);
  Close(handle);
}

// The write lands at the program's position, not where the host file was
// read up to, and the next read sees it.
TEST_F(DosReadAheadTest, AReadAfterAWriteOnTheSameHandleSeesTheWrite) {
  uint16_t handle = Open("DATA.BIN", 2);
  EXPECT_EQ(Read(handle, 10), content_.substr(0, 10));
  EXPECT_EQ(Write(handle, "XYZ").ax(), 3);
  EXPECT_EQ(Seek(handle, 1, 0), 13u);
  EXPECT_EQ(Read(handle, 4), content_.substr(13, 4));
  EXPECT_EQ(Seek(handle, 0, 8), 8u);
  EXPECT_EQ(Read(handle, 8), content_.substr(8, 2) + "XYZ" + content_.substr(13, 3));
  EXPECT_EQ(Seek(handle, 0, 70000), 70000u);
  Write(handle, "");  // the file ends here
  EXPECT_EQ(Seek(handle, 0, 69990), 69990u);
  EXPECT_EQ(Read(handle, 100), content_.substr(69990, 10));
  Close(handle);
  std::string expected = content_.substr(0, 70000);
  expected.replace(10, 3, "XYZ");
  EXPECT_EQ(FileText("work/data.bin"), expected);
}

// A new file is written in place, so a second handle reads the same host
// file the first one writes.
class DosSharedFileTest : public DosReadAheadTest {
 protected:
  DosSharedFileTest() {
    writer_ = Create("SHARED.BIN");
    EXPECT_EQ(Write(writer_, content_.substr(0, 1000)).ax(), 1000);
    reader_ = Open("SHARED.BIN");
    EXPECT_EQ(Read(reader_, 10), content_.substr(0, 10));  // the reader holds all 1000
  }
  ~DosSharedFileTest() override {
    Close(reader_);
    Close(writer_);
  }

  uint16_t writer_ = 0;
  uint16_t reader_ = 0;
};

TEST_F(DosSharedFileTest, ASecondHandleSeesBytesTheFirstChanged) {
  Seek(writer_, 0, 12);
  Write(writer_, "changed");
  EXPECT_EQ(Read(reader_, 12), content_.substr(10, 2) + "changed" + content_.substr(19, 3));
  Seek(reader_, 0, 0);  // back inside what the reader had read
  EXPECT_EQ(Read(reader_, 8), content_.substr(0, 8));
  Seek(writer_, 0, 4);
  Write(writer_, "++");
  Seek(reader_, 0, 2);
  EXPECT_EQ(Read(reader_, 6), content_.substr(2, 2) + "++" + content_.substr(6, 2));
}

TEST_F(DosSharedFileTest, AFileGrowingThroughAnotherHandleReadsOnToItsNewEnd) {
  EXPECT_EQ(ReadToEnd(reader_, 4096), content_.substr(10, 990));
  Write(writer_, content_.substr(1000, 60000));
  EXPECT_EQ(ReadToEnd(reader_, 4096), content_.substr(1000, 60000));
  EXPECT_EQ(Seek(reader_, 2, 0), 61000u);
}

TEST_F(DosSharedFileTest, ATruncationThroughAnotherHandleEndsTheReads) {
  Seek(writer_, 0, 100);
  Write(writer_, "");
  Seek(reader_, 0, 90);
  EXPECT_EQ(Read(reader_, 100), content_.substr(90, 10));
  EXPECT_EQ(Seek(reader_, 2, 0), 100u);
}

// A link is written through a copy beside its target, so a reader of the
// target goes on reading the old bytes, and the link stays a link.
TEST_F(DosReadAheadTest, AFileEmptiedThroughALinkKeepsItsReadersOnTheOldBytes) {
  std::filesystem::create_symlink("data.bin", root_ / "work/link.bin");
  uint16_t reader = Open("DATA.BIN");
  EXPECT_EQ(Read(reader, 5), content_.substr(0, 5));
  uint16_t writer = Create("LINK.BIN");
  EXPECT_EQ(Read(reader, 5), content_.substr(5, 5));
  Close(writer);
  EXPECT_EQ(Read(reader, 5), content_.substr(10, 5));
  Close(reader);
  EXPECT_EQ(FileText("work/data.bin"), "");
  EXPECT_TRUE(std::filesystem::is_symlink(root_ / "work/link.bin"));
}

// A rewritten file's copy is a file of its own: reading and writing it
// through one handle never reaches a reader of the old file.
TEST_F(DosReadAheadTest, AReaderOfARewrittenFileKeepsTheOldBytesUntilTheClose) {
  uint16_t reader = Open("DATA.BIN");
  EXPECT_EQ(Read(reader, 5), content_.substr(0, 5));
  uint16_t writer = Open("DATA.BIN", 2);
  EXPECT_EQ(Read(writer, 3), content_.substr(0, 3));
  Write(writer, "new");
  EXPECT_EQ(Read(reader, 5), content_.substr(5, 5));
  Seek(writer, 0, 0);
  EXPECT_EQ(Read(writer, 8), content_.substr(0, 3) + "new" + content_.substr(6, 2));
  Close(writer);
  Close(reader);
  EXPECT_EQ(FileText("work/data.bin").substr(0, 8),
            content_.substr(0, 3) + "new" + content_.substr(6, 2));
}

}  // namespace
}  // namespace dravik13::platform
