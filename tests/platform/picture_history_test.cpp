// The history of replaced pictures: each kept whole with its folder noted,
// listed newest first, only the newest ones kept.
#include "platform/picture_history.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>
#include <iterator>
#include <string>

namespace dravik13::platform {
namespace {

namespace fs = std::filesystem;

class PictureHistory : public ::testing::Test {
 protected:
  PictureHistory() {
    std::string pattern = (fs::temp_directory_path() / "picture_history.XXXXXX").string();
    root_ = ::mkdtemp(pattern.data());
  }
  ~PictureHistory() override { fs::remove_all(root_); }
  fs::path folder() const { return root_ / "state/dravik13/history"; }
  static std::string ReadAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }

  fs::path root_;
};

// 2027-01-01 00:00:00 UTC and on; the names use local time, so the test
// compares only order and contents.
constexpr std::time_t kNewYear = 1798761600;

TEST_F(PictureHistory, NewestFirstWithTheFolderEachCameFrom) {
  const fs::path odd = "/home/u/a folder\twith\na tab and a line end\\";
  ASSERT_TRUE(KeepInHistory(folder(), "temp", ".gfx", "first", "/home/u/cats", kNewYear).ok());
  ASSERT_TRUE(KeepInHistory(folder(), "temp", ".gfx", "second", odd, kNewYear).ok());
  ASSERT_TRUE(KeepInHistory(folder(), "temp", ".gfx", "third", "/home/u/dogs", kNewYear + 1).ok());
  const std::vector<HistoryEntry> entries = ListHistory(folder(), ".gfx");
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(ReadAll(entries[0].file), "third");
  EXPECT_EQ(entries[0].from, "/home/u/dogs");
  EXPECT_EQ(ReadAll(entries[1].file), "second");  // the same second: "-2" is newer
  EXPECT_EQ(entries[1].from, odd);
  EXPECT_EQ(ReadAll(entries[2].file), "first");
  EXPECT_EQ(entries[2].from, "/home/u/cats");
  for (const HistoryEntry& entry : entries) EXPECT_EQ(entry.file.parent_path(), folder());
}

TEST_F(PictureHistory, OnlyTheNewestAreKept) {
  for (int i = 0; i < 7; ++i)
    ASSERT_TRUE(KeepInHistory(folder(), "temp", ".gfx", "picture " + std::to_string(i),
                              "/from/" + std::to_string(i), kNewYear + 60 * i, 4)
                    .ok());
  const std::vector<HistoryEntry> entries = ListHistory(folder(), ".gfx");
  ASSERT_EQ(entries.size(), 4u);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(ReadAll(entries[i].file), "picture " + std::to_string(6 - i));
    EXPECT_EQ(entries[i].from, "/from/" + std::to_string(6 - i));
  }
  size_t files = 0;
  for (const auto& entry : fs::directory_iterator(folder())) files += entry.is_regular_file();
  EXPECT_EQ(files, 5u);  // the four pictures and the list of their folders
  EXPECT_EQ(kHistoryKept, 200u);
}

// A picture whose line of the list is lost is still listed; a list cut short
// by a forced end still gives the folders of the lines before the cut.
TEST_F(PictureHistory, AListLostOrCutShortLosesNoPicture) {
  ASSERT_TRUE(KeepInHistory(folder(), "temp", ".gfx", "one", "/one", kNewYear).ok());
  ASSERT_TRUE(KeepInHistory(folder(), "temp", ".gfx", "two", "/two", kNewYear + 60).ok());
  const std::string list = ReadAll(folder() / "origins");
  std::ofstream(folder() / "origins", std::ios::binary) << list.substr(0, list.size() - 3);
  std::vector<HistoryEntry> entries = ListHistory(folder(), ".gfx");
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[1].from, "/one");
  EXPECT_EQ(ReadAll(entries[0].file), "two");
  fs::remove(folder() / "origins");
  entries = ListHistory(folder(), ".gfx");
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].from, fs::path());
}

TEST_F(PictureHistory, TheFolderFollowsXdgStateHome) {
  const char* saved = std::getenv("XDG_STATE_HOME");
  const std::string before = saved ? saved : "";
  setenv("XDG_STATE_HOME", root_.c_str(), 1);
  EXPECT_EQ(HistoryFolderFromEnvironment(), root_ / "dravik13/history");
  if (saved)
    setenv("XDG_STATE_HOME", before.c_str(), 1);
  else
    unsetenv("XDG_STATE_HOME");
}

}  // namespace
}  // namespace dravik13::platform
