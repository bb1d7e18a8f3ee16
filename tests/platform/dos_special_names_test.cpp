// Names that lead somewhere other than a plain file in the folder: symbolic
// links, FIFOs and devices, and DOS's own temporary files beside the user's.
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <set>

#include "platform/drivers/dos.h"
#include "tests/platform/dos_fixture.h"

namespace dravik13::platform {
namespace {

namespace fs = std::filesystem;
using Strings = std::vector<std::string>;

// The link stays a link and its target gets the whole new file; the copy is
// made beside the target, in another folder than the link's.
TEST_F(DosTest, ALinkIsRewrittenThroughToItsTargetAndStaysALink) {
  fs::create_directories(root_ / "pictures");
  PutFile("pictures/user.gfx", "old picture");
  fs::create_symlink("../pictures/user.gfx", root_ / "work/temp.gfx");
  fs::create_symlink("temp.gfx", root_ / "work/again.gfx");  // a chain of two
  for (const char* name : {"TEMP.GFX", "AGAIN.GFX"}) {
    SCOPED_TRACE(name);
    uint16_t handle = Create(name);
    Write(handle, std::string("new picture through ") + name);
    EXPECT_EQ(FileText("pictures/user.gfx"), "old picture") << "written in place";
    EXPECT_EQ(Listing("pictures").size(), 2u) << "no copy beside the target";
    Close(handle);
    EXPECT_EQ(FileText("pictures/user.gfx"), std::string("new picture through ") + name);
    EXPECT_TRUE(fs::is_symlink(root_ / "work/temp.gfx"));
    EXPECT_EQ(Listing("pictures"), (Strings{"user.gfx"}));
    PutFile("pictures/user.gfx", "old picture");
  }
}

// The fault of the small-disk case: the write meets a full disk part of the
// way; the file at the end of the link stays whole.
TEST_F(DosTest, AFullDiskThroughALinkLeavesItsTargetWhole) {
  PutFile("work/user.gfx", "old picture");
  fs::create_symlink("user.gfx", root_ / "work/temp.gfx");
  config_.dos.faults.diskSpace = 5;
  uint16_t handle = Create("TEMP.GFX");
  EXPECT_EQ(Write(handle, "new picture").ax(), 5);
  Close(handle);
  EXPECT_EQ(FileText("work/user.gfx"), "old picture");
  EXPECT_TRUE(fs::is_symlink(root_ / "work/temp.gfx"));
  EXPECT_EQ(Listing("work"), (Strings{"temp.gfx", "user.gfx"}));
}

// A FIFO with no writer would hold an open() for ever; a device or socket is
// no file either. Every request that opens one is refused at once.
TEST_F(DosTest, FifosDevicesAndSocketsAreNotFiles) {
  ASSERT_EQ(::mkfifo((root_ / "work/temp.gfx").c_str(), 0644), 0);
  fs::create_symlink("/dev/zero", root_ / "work/zero.pal");
  const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string socketPath = (root_ / "work/sock.gfx").string();
  ASSERT_LT(socketPath.size(), sizeof address.sun_path);
  std::strcpy(address.sun_path, socketPath.c_str());
  ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  for (const char* name : {"TEMP.GFX", "ZERO.PAL", "SOCK.GFX"}) {
    SCOPED_TRACE(name);
    for (uint8_t access : {0, 1, 2}) {
      Cpu open = CallWithName(0x3D, name, access);
      EXPECT_TRUE(open.carry());
      EXPECT_EQ(open.ax(), uint16_t(DosError::kNotAFile));
    }
    Cpu create = CallWithName(0x3C, name);
    EXPECT_TRUE(create.carry());
    EXPECT_EQ(create.ax(), uint16_t(DosError::kNotAFile));
  }
  ::close(sock);
  EXPECT_EQ(machine().dos().files().OpenFileCount(), 0);
}

// A folder and a file holding the names an older editor used for its
// scratch copies: temporary files never open or remove either.
TEST_F(DosTest, TemporaryFilesGetNamesOfTheirOwnAndNeverTouchTheUsers) {
  PutFile("work/D13SAVE.$$$", "the user's own");
  fs::create_directories(root_ / "work/D13SAVE2.$$$");
  std::set<std::string> names;
  for (int i = 0; i < 5; ++i) {
    Cpu cpu = CallWithName(0x5A, "");
    ASSERT_FALSE(cpu.carry()) << "error " << cpu.ax();
    char name[128] = {};
    machine().memory().Read(kName, name, sizeof name - 1);
    EXPECT_EQ(std::strlen(name), 12u) << name;
    EXPECT_TRUE(fs::exists(root_ / "work" / name)) << name;
    names.insert(name);
    Close(cpu.ax());
  }
  EXPECT_EQ(names.size(), 5u);
  EndProgram();  // leaves none of them behind
  EXPECT_EQ(Listing("work"), (Strings{"D13SAVE.$$$", "D13SAVE2.$$$"}));
  EXPECT_EQ(FileText("work/D13SAVE.$$$"), "the user's own");
}

TEST_F(DosTest, ATemporaryFileTakesAFolderAndIsKeptOnceRenamed) {
  fs::create_directories(root_ / "work/sub");
  Cpu cpu = CallWithName(0x5A, "SUB");  // the separator is added
  ASSERT_FALSE(cpu.carry()) << "error " << cpu.ax();
  char name[128] = {};
  machine().memory().Read(kName, name, sizeof name - 1);
  ASSERT_TRUE(std::string(name).starts_with("SUB\\")) << name;
  Write(cpu.ax(), "kept");
  Close(cpu.ax());
  machine().memory().Write(FarPtr{0x2000, 0x100}, "SUB\\KEPT.GFX", 13);
  Cpu rename;
  rename.set_ah(0x56);
  rename.set_dx(kName.offset);
  rename.ds = kName.segment;
  rename.es = 0x2000;
  rename.set_di(0x100);
  machine().Interrupt(0x21, rename);
  ASSERT_FALSE(rename.carry()) << "error " << rename.ax();
  Cpu other = CallWithName(0x5A, "SUB\\");
  ASSERT_FALSE(other.carry());
  Close(other.ax());
  EndProgram();
  EXPECT_EQ(Listing("work/sub"), (Strings{"KEPT.GFX"}));
  EXPECT_EQ(FileText("work/sub/KEPT.GFX"), "kept");
}

TEST_F(DosTest, ATemporaryFileNeedsAFolderThatIsThere) {
  Cpu cpu = CallWithName(0x5A, "NOWHERE\\");
  EXPECT_TRUE(cpu.carry());
  EXPECT_EQ(cpu.ax(), uint16_t(DosError::kPathNotFound));
  EXPECT_TRUE(Listing("work").empty());
}

// The tail holds 126 characters, each argument after one blank: a name of
// 125 fits, one more would be cut and could open another file.
TEST(DosCommandTail, HoldsWholeArgumentsOnly) {
  EXPECT_TRUE(Dos::CommandTailFits({std::string(125, 'a')}));
  EXPECT_FALSE(Dos::CommandTailFits({std::string(126, 'a')}));
  EXPECT_FALSE(Dos::CommandTailFits({std::string(200, 'a')}));
  EXPECT_TRUE(Dos::CommandTailFits({std::string(62, 'a'), std::string(62, 'b')}));
  EXPECT_FALSE(Dos::CommandTailFits({std::string(62, 'a'), std::string(63, 'b')}));
  EXPECT_TRUE(Dos::CommandTailFits({}));
}

}  // namespace
}  // namespace dravik13::platform
