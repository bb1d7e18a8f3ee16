/*
 * Tests the DOS file calls of interrupt 21h against real files in temporary host folders. Most
 * tests place files with the fixture's PutFile, call DOS through helpers such as Open, Create and
 * Write, and then read the host folder directly to see what DOS did. Failures are checked as the
 * carry flag with an error code in AX. A file rewritten through Create has its new content put in
 * place only at Close, so the order of closing and looking at the host matters.
 */
#include <sys/stat.h>

#include <string>
#include <vector>

#include "platform/drivers/dos.h"
#include "tests/platform/dos_fixture.h"

namespace dravik13::platform {
namespace {

using Strings = std::vector<std::string>;

// Each part of a path is matched without regard to case. Both slashes separate, doubled separators
// and `.` count for nothing, and `..` goes back one folder.
TEST_F(DosTest, NamesInOtherCasesFindTheFilesOnDisk) {
  PutFile("work/temp.gfx", "picture");
  PutFile("work/Sub/Cat.Gfx", "cat");
  PutFile("drive_c/velmor~1/dravik13.txt", "help");
  PutFile("other/outside.txt", "outside");
  struct Case {
    const char* name;
    const char* content;
  } cases[] = {
      {"TEMP.GFX", "picture"},
      {"temp.gfx", "picture"},
      {"TeMp.GfX", "picture"},
      {"SUB\\CAT.GFX", "cat"},
      {"sub/cat.gfx", "cat"},
      {".\\SUB\\\\.\\CAT.GFX", "cat"},
      {"c:\\velmor~1\\dravik13.txt", "help"},
      {"C:\\VELMOR~1\\DRAVIK13.TXT", "help"},
      {"C:/Velmor~1/Dravik13.txt", "help"},
      {"C:VELMOR~1\\DRAVIK13.TXT", "help"},  // drive C's current folder is its root
      {"\\TEMP.GFX", "picture"},             // the current drive's root is the working folder
      {"/SUB/CAT.GFX", "cat"},
      {"SUB\\..\\TEMP.GFX", "picture"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    uint16_t handle = Open(c.name);
    EXPECT_EQ(Read(handle, 100), c.content);
    Close(handle);
  }
}

// Among names that differ only in case the exact one wins, else the first in
// byte order, wherever it stands in a folder too long to be listed at once.
TEST_F(DosTest, NamesMatchingInOtherCasesAreChosenTheSameWayInABigFolder) {
  for (int i = 0; i < 600; ++i)
    PutFile("work/filler-with-a-long-name-to-fill-the-listing-" + std::to_string(i), "");
  // These three names are separate files only on a host file system that tells upper from lower
  // case.
  PutFile("work/pic.gfx", "lower");
  PutFile("work/PIC.GFX", "upper");
  PutFile("work/Pic.Gfx", "mixed");
  PutFile("work/zz/last.txt", "last");
  // The returned handle does not show which file was picked, so each file holds a different word.
  auto content = [&](const std::string& name) {
    const uint16_t handle = Open(name);
    std::string bytes = Read(handle, 100);
    Close(handle);
    return bytes;
  };
  EXPECT_EQ(content("pic.gfx"), "lower");
  EXPECT_EQ(content("PIC.GFX"), "upper");
  EXPECT_EQ(content("Pic.Gfx"), "mixed");
  EXPECT_EQ(content("PiC.gFx"), "upper");  // "PIC.GFX" < "Pic.Gfx" < "pic.gfx"
  EXPECT_EQ(content("ZZ\\LAST.TXT"), "last");
  // The fillers are numbered 0 to 599, so this name is close to many entries but equal to none and
  // must not be found.
  EXPECT_TRUE(CallWithName(0x3D, "FILLER-WITH-A-LONG-NAME-TO-FILL-THE-LISTING-600").carry());
}

TEST_F(DosTest, NamesThatLeadNowhereAreRefusedWithTheirCodes) {
  PutFile("work/temp.gfx", "x");
  PutFile("work/sub/cat.gfx", "cat");
  PutFile("other/outside.txt", "outside");
  PutFile("drive_c/velmor~1/dravik13.txt", "help");
  std::filesystem::create_directory_symlink(root_ / "work", root_ / "drive_c/link");
  struct Case {
    const char* name;
    // 02h means that the folder was found but not the file in it. 03h stands for a bad folder,
    // drive or name, and also for a wildcard or an empty name.
    uint16_t error;
  } cases[] = {
      {"C:\\LINK\\..\\..\\WORK\\TEMP.GFX", 0x03},  // `..` leaves the link, not its target
      {"MISSING.GFX", 0x02},
      {"NOSUCH\\TEMP.GFX", 0x03},
      {"TEMP.GFX\\X", 0x03},             // a file is not a folder
      {"D:\\TEMP.GFX", 0x03},            // no such drive
      {"C:\\..\\WORK\\TEMP.GFX", 0x03},  // out of drive C
      {"C:\\VELMOR~1\\..\\..\\x", 0x03},
      {"..\\OTHER\\OUTSIDE.TXT", 0x03},  // out of the current drive
      {"SUB\\..\\..\\OTHER\\OUTSIDE.TXT", 0x03},
      {"\\..\\OTHER\\OUTSIDE.TXT", 0x03},
      {"/..", 0x03},
      {"*.GFX", 0x03},
      {"", 0x03},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Cpu cpu = CallWithName(0x3D, c.name);
    EXPECT_TRUE(cpu.carry());
    EXPECT_EQ(cpu.ax(), c.error);
  }
  // A name with no zero within 128 bytes.
  std::string unterminated(200, 'A');
  // Written without the closing zero that CallWithName would add, which is why the call is made by
  // hand here.
  machine().memory().Write(kName, unterminated.data(), unterminated.size());
  Cpu cpu = Call(0x3D, 0, 0, 0, kName.offset, kName.segment);
  EXPECT_TRUE(cpu.carry());
  EXPECT_EQ(cpu.ax(), 0x03);
}

// A program whose names are the shell's reaches the whole host.
TEST(DosNames, TheWholeHostIsReachedOnlyWhenAsked) {
  const std::filesystem::path here = std::filesystem::temp_directory_path();
  // Calls the name resolver directly, with no machine. The current folder is `here`, and only
  // `reach` differs between the checks.
  const auto resolve = [&](std::string_view name, CurrentDrive reach) {
    return ResolveDosName(name, here, {}, reach);
  };
  EXPECT_EQ(resolve("..", CurrentDrive::kConfined).error, DosError::kPathNotFound);
  EXPECT_EQ(resolve("/", CurrentDrive::kConfined).value.path, here);
  const DosResult<HostName> up = resolve("..", CurrentDrive::kWholeHost);
  ASSERT_TRUE(up.ok());
  // Compared as folders on disk, because the same folder may be spelled in more than one way.
  EXPECT_TRUE(std::filesystem::equivalent(up.value.path, here.parent_path()));
  EXPECT_EQ(resolve("/", CurrentDrive::kWholeHost).value.path, std::filesystem::path("/"));
}

// Names a user could type to reach the host's folders make nothing there.
TEST_F(DosTest, NamesLeavingTheDriveCreateNothingOutsideIt) {
  const std::filesystem::path host = root_ / "srv";
  std::filesystem::create_directory(host);
  const std::string hostName = host.string();
  std::string backslashed = hostName;
  std::replace(backslashed.begin(), backslashed.end(), '/', '\\');
  // A leading slash means the root of the current drive, which is the working folder. The full
  // host path is therefore looked for below it, its first folder is missing there, and the answer
  // is 03h.
  for (const std::string& name : {hostName + "/x", backslashed + "\\x", std::string("..\\x"),
                                  std::string("..\\srv\\x"), std::string("\\..\\x")}) {
    SCOPED_TRACE(name);
    // 3Ch creates or empties a file and 5Bh creates only a new one. Both must refuse before they
    // touch the host.
    for (uint8_t function : {0x3C, 0x5B}) {
      Cpu cpu = CallWithName(function, name);
      EXPECT_TRUE(cpu.carry());
      EXPECT_EQ(cpu.ax(), 0x03);
    }
  }
  EXPECT_EQ(Listing("srv"), Strings{});
  // The parent folder is listed too, since a `..\x` that got through would leave its file there
  // and not in srv.
  EXPECT_EQ(Listing(""), (Strings{"drive_c", "srv", "work"}));
}

TEST_F(DosTest, CreateKeepsTheTypedCaseOnlyWhereNoFileMatches) {
  PutFile("work/temp.gfx", "old picture");
  // This matches temp.gfx and empties it under its host name. It is closed before the host is
  // checked because a rewritten file takes its place only then.
  Close(Create("TEMP.GFX"));
  Close(Create("NEW.GFX"));
  // Listing sorts by byte value, so upper case comes before lower case.
  EXPECT_EQ(Listing("work"), (Strings{"NEW.GFX", "temp.gfx"}));
  EXPECT_EQ(FileText("work/temp.gfx"), "");
}

TEST_F(DosTest, WriteSeekReadAndTruncateRoundTrip) {
  uint16_t handle = Create("PIC.GFX");
  // Handles 0 to 4 belong to the devices that are open from the start.
  EXPECT_GE(handle, 5);
  Cpu written = Write(handle, "Dravik version 2.5\r\n");
  EXPECT_FALSE(written.carry());
  EXPECT_EQ(written.ax(), 20);
  EXPECT_EQ(Seek(handle, 2, 0), 20u);  // the length
  EXPECT_EQ(Seek(handle, 0, 7), 7u);
  EXPECT_EQ(Read(handle, 7), "version");
  // Seven bytes read from position 7 leave the position at 14, and 14 - 5 = 9 is the `r` in
  // `version`.
  EXPECT_EQ(Seek(handle, 1, -5), 9u);
  EXPECT_EQ(Read(handle, 100), "rsion 2.5\r\n");
  EXPECT_EQ(Read(handle, 100), "");  // at the end
  EXPECT_EQ(Seek(handle, 0, 6), 6u);
  // In DOS a write of zero bytes sets the file's length to the current position, here 6, and
  // leaves `Dravik`.
  Cpu truncate = Write(handle, "");
  EXPECT_FALSE(truncate.carry());
  EXPECT_EQ(truncate.ax(), 0);
  EXPECT_EQ(Seek(handle, 2, 0), 6u);
  Close(handle);
  EXPECT_EQ(FileText("work/pic.gfx"), "");  // no such host name: the typed case is kept
  EXPECT_EQ(FileText("work/PIC.GFX"), "Dravik");
}

TEST_F(DosTest, OpeningForReadAndWriteChangesTheFileInPlaceAndTruncatesItsTail) {
  PutFile("work/dravik13.bmp", "BM-old-header-and-a-long-old-tail");
  uint16_t handle = Open("DRAVIK13.BMP", 2);
  EXPECT_EQ(Write(handle, "BM-new").ax(), 6);
  // The read goes on where the write stopped, at position 6, so one position serves both.
  EXPECT_EQ(Read(handle, 5), "-head");
  // The position is now 6 + 5 = 11, and the file is cut there. Open with access 2 works on the
  // file itself, so the old tail would stay without this.
  Write(handle, "");
  Close(handle);
  EXPECT_EQ(FileText("work/dravik13.bmp"), "BM-new-head");
}

TEST_F(DosTest, AccessModesAreEnforced) {
  PutFile("work/a.txt", "abc");
  uint16_t reading = Open("A.TXT", 0);
  Cpu write = Write(reading, "x");
  EXPECT_TRUE(write.carry());
  EXPECT_EQ(write.ax(), 0x05);
  uint16_t writing = Open("A.TXT", 1);
  // Called directly because the Read helper fails the test when DOS reports an error.
  Cpu read = Call(0x3F, 0, writing, 1, kBuffer.offset, kBuffer.segment);
  EXPECT_TRUE(read.carry());
  EXPECT_EQ(read.ax(), 0x05);
  // Access 0 is reading, 1 writing and 2 both. 3 is no valid access and gives 0Ch, although the
  // file exists.
  Cpu badMode = CallWithName(0x3D, "A.TXT", 3);
  EXPECT_TRUE(badMode.carry());
  EXPECT_EQ(badMode.ax(), 0x0C);
  Close(reading);
  Close(writing);
}

TEST_F(DosTest, AReadOnlyFileReportsAttribute01hAndRefusesWritingEvenToRoot) {
  // Root may write to a file whatever its permission bits say, so the refusals below must come
  // from a check of those bits and not from a failing host call.
  PutFile("work/locked.gfx", "keep me");
  ::chmod((root_ / "work/locked.gfx").c_str(), 0444);
  Cpu attributes = CallWithName(0x43, "LOCKED.GFX", 0);
  EXPECT_FALSE(attributes.carry());
  EXPECT_EQ(attributes.cx(), 0x01);
  // The four ways to change or lose the file: open for writing, open for both, create over it and
  // delete it.
  for (auto [function, access] : {std::pair{0x3D, 1}, {0x3D, 2}, {0x3C, 0}, {0x41, 0}}) {
    Cpu cpu = CallWithName(uint8_t(function), "LOCKED.GFX", uint8_t(access));
    EXPECT_TRUE(cpu.carry()) << function;
    EXPECT_EQ(cpu.ax(), 0x05) << function;
  }
  EXPECT_EQ(FileText("work/locked.gfx"), "keep me");
  Close(Open("LOCKED.GFX", 0));  // reading is allowed

  // With AL = 1 the call sets the attributes from CX, so 00h takes the read-only bit away and 01h
  // puts it back.
  EXPECT_FALSE(CallWithName(0x43, "LOCKED.GFX", 1, 0x00).carry());  // writable again
  EXPECT_EQ(CallWithName(0x43, "LOCKED.GFX", 0).cx(), 0x00);
  EXPECT_FALSE(CallWithName(0x43, "LOCKED.GFX", 1, 0x01).carry());
  EXPECT_EQ(CallWithName(0x43, "LOCKED.GFX", 0).cx(), 0x01);
  EXPECT_EQ(CallWithName(0x43, ".", 0).cx(), 0x10);  // a folder
  Cpu missing = CallWithName(0x43, "NONE.GFX", 0);
  EXPECT_TRUE(missing.carry());
  EXPECT_EQ(missing.ax(), 0x02);
}

TEST_F(DosTest, DeleteRemovesTheFileWhateverTheCase) {
  PutFile("work/old.gfx", "x");
  EXPECT_FALSE(CallWithName(0x41, "OLD.GFX").carry());
  EXPECT_TRUE(Listing("work").empty());
  Cpu again = CallWithName(0x41, "OLD.GFX");
  EXPECT_TRUE(again.carry());
  EXPECT_EQ(again.ax(), 0x02);
}

TEST_F(DosTest, RenameMovesAFileButNeverOverAnother) {
  PutFile("work/new.bmp", "new");
  PutFile("work/dravik13.bmp", "old");
  auto rename = [&](const std::string& from, const std::string& to) {
    // Both names lie one after the other in the same segment. With NEW.BMP, 7 characters and a
    // zero, the second name starts at offset 8.
    std::string names = from + '\0' + to + '\0';
    machine().memory().Write(kName, names.data(), names.size());
    Cpu cpu;
    cpu.set_ah(0x56);
    cpu.ds = kName.segment;
    cpu.set_dx(kName.offset);
    cpu.es = kName.segment;
    cpu.set_di(uint16_t(kName.offset + from.size() + 1));
    machine().Interrupt(0x21, cpu);
    return cpu;
  };
  Cpu taken = rename("NEW.BMP", "DRAVIK13.BMP");
  EXPECT_TRUE(taken.carry());
  EXPECT_EQ(taken.ax(), 0x05);
  Cpu missing = rename("NONE.BMP", "X.BMP");
  EXPECT_EQ(missing.ax(), 0x02);
  EXPECT_FALSE(CallWithName(0x41, "Dravik13.bmp").carry());
  // The target was deleted just before, so no file matches any more and the new name keeps its
  // typed case.
  EXPECT_FALSE(rename("NEW.BMP", "Dravik13.bmp").carry());
  EXPECT_EQ(Listing("work"), (Strings{"Dravik13.bmp"}));
  EXPECT_EQ(FileText("work/Dravik13.bmp"), "new");
}

TEST_F(DosTest, CreateNewRefusesAnExistingFile) {
  PutFile("work/temp.gfx", "old");
  Cpu cpu = CallWithName(0x5B, "TEMP.GFX");
  EXPECT_TRUE(cpu.carry());
  // 50h says that the file exists, even though the typed case differs from the name on disk.
  EXPECT_EQ(cpu.ax(), 0x50);
  cpu = CallWithName(0x5B, "OTHER.GFX");
  EXPECT_FALSE(cpu.carry());
  // Call returns registers of its own, so `cpu` still holds the new handle for the Close below.
  EXPECT_FALSE(Call(0x68, 0, cpu.ax()).carry());  // commit
  Close(cpu.ax());
  EXPECT_EQ(Listing("work"), (Strings{"OTHER.GFX", "temp.gfx"}));
}

TEST_F(DosTest, ARewrittenFileStaysWholeUntilItsHandleIsClosed) {
  PutFile("work/temp.gfx", "old picture");
  uint16_t handle = Create("TEMP.GFX");
  Write(handle, "new picture, longer");
  // What is written goes to a separate copy, so until Close the host still sees the old content
  // under this name.
  EXPECT_EQ(FileText("work/temp.gfx"), "old picture");
  Close(handle);
  EXPECT_EQ(FileText("work/temp.gfx"), "new picture, longer");
  // The copy must be gone as well, with no second file left in the folder.
  EXPECT_EQ(Listing("work"), (Strings{"temp.gfx"}));
}

TEST_F(DosTest, AFullDiskGivesAShortWriteAndLeavesTheOldFileWhole) {
  PutFile("work/temp.gfx", "old picture");
  // The machine is built from config_ on first use, so this must be set before Create.
  config_.dos.faults.diskSpace = 4;
  uint16_t handle = Create("TEMP.GFX");
  Cpu written = Write(handle, "new picture");
  // A full disk is no error for DOS: carry stays clear and AX tells that only 4 of the 11 bytes
  // were written.
  EXPECT_FALSE(written.carry());
  EXPECT_EQ(written.ax(), 4);
  Cpu more = Write(handle, "more");
  EXPECT_FALSE(more.carry());
  EXPECT_EQ(more.ax(), 0);
  Close(handle);
  // The short write marks the copy as incomplete, so Close drops it and does not replace the old
  // file.
  EXPECT_EQ(FileText("work/temp.gfx"), "old picture");
  EXPECT_EQ(Listing("work"), (Strings{"temp.gfx"}));
}

// A write or commit that fails outright (not a short count) must not let the
// close put a half-written copy in the old file's place.
TEST_F(DosTest, AFailedWriteOrCommitLeavesTheOldFileWholeAtClose) {
  for (uint8_t failing : {uint8_t(0x40), uint8_t(0x68)}) {
    SCOPED_TRACE(failing);
    // Written anew in each round, so both failures start from the same old file.
    PutFile("work/temp.gfx", "old picture");
    uint16_t handle = Create("TEMP.GFX");
    Write(handle, "new pic");
    machine().dos().faults().failing[failing] = DosError::kWriteFault;
    EXPECT_TRUE(Call(failing, 0, handle).carry());
    // The machine is kept for the next round. If 40h still failed there, the write that prepares
    // the commit case would fail as well.
    machine().dos().faults().failing.clear();
    Close(handle);
    EXPECT_EQ(FileText("work/temp.gfx"), "old picture");
    EXPECT_EQ(Listing("work"), (Strings{"temp.gfx"}));
  }
}

TEST_F(DosTest, AProgramThatEndsWithoutClosingLeavesTheOldFileWhole) {
  PutFile("work/temp.gfx", "old picture");
  uint16_t handle = Create("TEMP.GFX");
  Write(handle, "half a new pic");
  // Destroys the machine with the handle still open. A rewrite that was never closed counts as
  // unfinished and is thrown away.
  EndProgram();
  EXPECT_EQ(FileText("work/temp.gfx"), "old picture");
  EXPECT_EQ(Listing("work"), (Strings{"temp.gfx"}));
}

TEST_F(DosTest, AFullDiskOnANewFileKeepsWhatFitted) {
  // Unlike a rewrite, a new file has no older content to protect, so the bytes that fitted are
  // kept at Close.
  machine().dos().faults().diskSpace = 3;
  uint16_t handle = Create("NEW.GFX");
  EXPECT_EQ(Write(handle, "abcdef").ax(), 3);
  Close(handle);
  EXPECT_EQ(FileText("work/NEW.GFX"), "abc");
}

TEST_F(DosTest, ListedFunctionsFailWithTheChosenErrorAndTouchNothing) {
  PutFile("work/temp.gfx", "old");
  // The chosen error comes before the function does any work, so the file is neither emptied nor
  // created.
  machine().dos().faults().failing[0x3C] = DosError::kAccessDenied;
  Cpu create = CallWithName(0x3C, "TEMP.GFX");
  EXPECT_TRUE(create.carry());
  EXPECT_EQ(create.ax(), 0x05);
  Cpu newFile = CallWithName(0x3C, "NEW.GFX");
  EXPECT_EQ(newFile.ax(), 0x05);
  EXPECT_EQ(Listing("work"), (Strings{"temp.gfx"}));
  EXPECT_EQ(FileText("work/temp.gfx"), "old");
  machine().dos().faults().failing.clear();
  Close(Create("NEW.GFX"));
}

TEST_F(DosTest, BadRequestsAnswerTheStandardCodesAndMoveNoByte) {
  PutFile("work/data.bin", "0123456789");
  uint16_t handle = Open("DATA.BIN", 2);
  // Opened after `handle` and closed at once, so its number is stale and belongs to no open file
  // in the table below.
  uint16_t closed = Open("DATA.BIN", 0);
  Close(closed);
  // Canaries where a wrapped transfer would land and just below 1 MB (made
  // writable RAM for the test, the BIOS ROM is there).
  machine().memory().MapRam(Memory::SlotOf(0xFFFFF));
  machine().memory().Write8(FarPtr{0, 0}, 0xA5);
  machine().memory().Write8(FarPtr{0xFFFF, 0x000F}, 0x5A);
  // FFFF:0008 is address FFFF8h, and 10h bytes from there run past FFFFFh to 100007h. FFFF:0010 is
  // already 100000h. The seek offset FFFF:FFFFh is -1, one byte before the start of the file.
  struct Case {
    const char* what;
    uint8_t ah, al;
    uint16_t bx, cx, dx, ds;
    uint16_t error;
  } cases[] = {
      {"read closed handle", 0x3F, 0, closed, 4, 0, 0x3000, 0x06},
      {"write closed handle", 0x40, 0, closed, 4, 0, 0x3000, 0x06},
      {"truncate closed handle", 0x40, 0, closed, 0, 0, 0x3000, 0x06},
      {"seek closed handle", 0x42, 0, closed, 0, 0, 0, 0x06},
      {"close closed handle", 0x3E, 0, closed, 0, 0, 0, 0x06},
      {"handle past the table", 0x3F, 0, 200, 4, 0, 0x3000, 0x06},
      {"read across 1 MB", 0x3F, 0, handle, 0x10, 0x0008, 0xFFFF, 0x09},
      {"write across 1 MB", 0x40, 0, handle, 0x10, 0x0008, 0xFFFF, 0x09},
      {"read above 1 MB", 0x3F, 0, handle, 1, 0x0010, 0xFFFF, 0x09},
      {"seek origin 3", 0x42, 3, handle, 0, 0, 0, 0x01},
      {"seek before the start", 0x42, 1, handle, 0xFFFF, 0xFFFF, 0, 0x19},
      {"attributes subfunction 2", 0x43, 2, 0, 0, 0, 0, 0x01},
      {"unknown function", 0x99, 0, 0, 0, 0, 0, 0x01},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Cpu cpu = Call(c.ah, c.al, c.bx, c.cx, c.dx, c.ds);
    EXPECT_TRUE(cpu.carry());
    EXPECT_EQ(cpu.ax(), c.error);
  }
  EXPECT_EQ(machine().memory().Read8(FarPtr{0, 0}), 0xA5);
  EXPECT_EQ(machine().memory().Read8(FarPtr{0xFFFF, 0x000F}), 0x5A);
  // Checked while the handle is still at its first position, so a refused transfer that had moved
  // it would show here.
  EXPECT_EQ(Seek(handle, 1, 0), 0u);  // nothing read or written moved the position
  EXPECT_EQ(Read(handle, 20), "0123456789");
  Close(handle);
  EXPECT_EQ(FileText("work/data.bin"), "0123456789");
}

TEST_F(DosTest, ABufferEndingExactlyAt1MBIsAccepted) {
  PutFile("work/data.bin", "0123456789ABCDEF");
  uint16_t handle = Open("DATA.BIN");
  // The last byte is FFFFFh and only the end address reaches 100000h, so this is the largest
  // transfer allowed from this segment. Only the count is checked, not the bytes in memory.
  Cpu cpu = Call(0x3F, 0, handle, 0x10, 0x0000, 0xFFFF);  // FFFF0h..FFFFFh
  EXPECT_FALSE(cpu.carry());
  EXPECT_EQ(cpu.ax(), 0x10);
  Close(handle);
}

TEST_F(DosTest, TheHandleTableHoldsTwentyHandlesWithFiveDevices) {
  PutFile("work/a.txt", "a");
  std::vector<uint16_t> handles;
  // Fifteen opens take handles 5 to 19. The next one finds the table full and gets 04h.
  for (int i = 5; i < 20; ++i) handles.push_back(Open("A.TXT"));
  EXPECT_EQ(handles.front(), 5);
  EXPECT_EQ(handles.back(), 19);
  Cpu full = CallWithName(0x3D, "A.TXT");
  EXPECT_TRUE(full.carry());
  EXPECT_EQ(full.ax(), 0x04);
  Close(handles[3]);
  EXPECT_EQ(Open("A.TXT"), handles[3]);  // the lowest free handle is used again
  // One handle was closed and one opened again, so the count is back at 15. The devices are not
  // counted.
  EXPECT_EQ(machine().dos().files().OpenFileCount(), 15);
}

TEST_F(DosTest, StandardOutputAndErrorReachTheHost) {
  // The capture must begin before the write and ends when the text is fetched. The carriage return
  // must come through unchanged.
  testing::internal::CaptureStdout();
  Cpu out = Write(1, "Thank you\r\n");
  std::string printed = testing::internal::GetCapturedStdout();
  EXPECT_EQ(out.ax(), 11);
  EXPECT_EQ(printed, "Thank you\r\n");
  testing::internal::CaptureStderr();
  Write(2, "Disk full");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Disk full");
  EXPECT_EQ(Write(4, "printer").ax(), 7);  // taken and dropped
}

}  // namespace
}  // namespace dravik13::platform
