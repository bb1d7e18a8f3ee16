#include <string>
#include <vector>

#include "tests/platform/dos_fixture.h"

namespace dravik13::platform {
namespace {

// What stood on the disk at each sync DOS made of a file's bytes.
struct SyncSeen {
  std::string underOldName;
  bool newNameThere = false;
};

class DosRenameSyncTest : public DosTest {
 protected:
  DosRenameSyncTest() {
    config_.dos.faults.beforeSync = [this] {
      syncs_.push_back(
          {FileText("work/" + oldName_), std::filesystem::exists(root_ / "work" / newName_)});
    };
  }

  uint16_t CreateTemporary() { return DosTest::CreateTemporary(oldName_); }

  Cpu Rename() { return DosTest::Rename(oldName_, newName_); }

  void WriteRows(uint16_t handle, int rows) {
    for (int row = 0; row < rows; ++row) Write(handle, std::string(640, char('a' + row % 26)));
  }

  std::string oldName_ = "new.tmp";
  std::string newName_ = "dump.bmp";
  std::vector<SyncSeen> syncs_;
};

// However the bytes were written, they are on the disk under the old name
// before the new name exists.
TEST_F(DosRenameSyncTest, WrittenBytesReachTheDiskBeforeTheNameMoves) {
  struct Case {
    const char* what;
    bool temporary;
    int rows;
    bool closeFirst;
  };
  for (Case c : {Case{"created, one write", false, 1, true},
                 Case{"temporary, rows held back", true, 300, true},
                 Case{"temporary, still open", true, 3, false}}) {
    SCOPED_TRACE(c.what);
    syncs_.clear();
    oldName_ = "new.tmp";
    const uint16_t handle = c.temporary ? CreateTemporary() : Create(oldName_);
    WriteRows(handle, c.rows);
    const std::string written = FileText("work/" + oldName_);
    if (c.closeFirst) Close(handle);
    ASSERT_FALSE(Rename().carry());
    if (!c.closeFirst) Close(handle);
    ASSERT_EQ(syncs_.size(), 1u);
    EXPECT_FALSE(syncs_[0].newNameThere);
    EXPECT_EQ(syncs_[0].underOldName.size(), size_t(640 * c.rows));
    EXPECT_EQ(FileText("work/" + newName_), syncs_[0].underOldName);
    std::filesystem::remove(root_ / "work" / newName_);
  }
}

// Bytes a commit made durable, or a file only read, cost no second sync.
TEST_F(DosRenameSyncTest, NothingLeftToSyncMovesAtOnce) {
  uint16_t committed = CreateTemporary();
  WriteRows(committed, 2);
  ASSERT_FALSE(Call(0x68, 0, committed).carry());
  Close(committed);
  ASSERT_FALSE(Rename().carry());
  EXPECT_EQ(syncs_.size(), 1u);  // the commit's own

  syncs_.clear();
  PutFile("work/read.txt", "only read");
  oldName_ = "read.txt";
  newName_ = "moved.txt";
  uint16_t reader = Open(oldName_);
  EXPECT_EQ(Read(reader, 9), "only read");
  Close(reader);
  ASSERT_FALSE(Rename().carry());
  EXPECT_TRUE(syncs_.empty());
}

}  // namespace
}  // namespace dravik13::platform
