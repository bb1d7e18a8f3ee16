#include "tests/platform/dos_fixture.h"

namespace platform {
namespace {

class DosRenameTest : public DosTest {
 protected:
  static constexpr FarPtr kNewName{0x2100, 0x0000};

  Cpu Rename(const std::string& from, const std::string& to) {
    machine().memory().Write(kName, from.c_str(), from.size() + 1);
    machine().memory().Write(kNewName, to.c_str(), to.size() + 1);
    Cpu cpu;
    cpu.set_ah(0x56);
    cpu.ds = kName.segment;
    cpu.set_dx(kName.offset);
    cpu.es = kNewName.segment;
    cpu.set_di(kNewName.offset);
    machine().Interrupt(0x21, cpu);
    return cpu;
  }
};

TEST_F(DosRenameTest, MovesTheFileToItsNewName) {
  PutFile("work/old.txt", "content");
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
}  // namespace platform
