/*
 * Renames files through DOS requests and checks both the answer and the host folder afterwards: a
 * rename that works moves the bytes, a refused one sets carry, puts the error in AX and changes
 * neither file.
 */
#include "tests/platform/dos_fixture.h"

namespace dravik13::platform {
namespace {

using DosRenameTest = DosTest;

TEST_F(DosRenameTest, MovesTheFileToItsNewName) {
  PutFile("work/old.txt", "content");
  // The host file is old.txt, so the source must be found whatever its case.
  Cpu cpu = Rename("OLD.TXT", "new.txt");
  EXPECT_FALSE(cpu.carry()) << "error " << cpu.ax();
  EXPECT_EQ(Listing("work"), (std::vector<std::string>{"new.txt"}));
  EXPECT_EQ(FileText("work/new.txt"), "content");
}

TEST_F(DosRenameTest, RefusesAsDosDoes) {
  struct Case {
    const char* from;
    const char* to;
    DosError error;
  };
  PutFile("work/a.txt", "a");
  PutFile("work/b.txt", "b");
  // B.TXT collides with the existing b.txt despite its case; a.txt must survive that refusal, as
  // the last case starts from it again.
  for (Case c : {Case{"a.txt", "B.TXT", DosError::kAccessDenied},
                 Case{"missing.txt", "c.txt", DosError::kFileNotFound},
                 Case{"a.txt", "d:\\c.txt", DosError::kPathNotFound}}) {
    Cpu cpu = Rename(c.from, c.to);
    EXPECT_TRUE(cpu.carry()) << c.from << " -> " << c.to;
    EXPECT_EQ(cpu.ax(), uint16_t(c.error)) << c.from << " -> " << c.to;
  }
  EXPECT_EQ(FileText("work/a.txt"), "a");
  EXPECT_EQ(FileText("work/b.txt"), "b");
}

}  // namespace
}  // namespace dravik13::platform
