// Replacing a file whole: through links, with the target's permissions, and
// never a file that is not a regular one; nothing left beside on a failure.
#include "apps/whole_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/scratch_tag.h"

namespace dravik13::apps {
namespace {

namespace fs = std::filesystem;

// Each test works in a folder of its own that is emptied before and removed after. Replace and
// Read wrap the byte-level calls in strings, and ExpectOnly checks what the folder holds at the
// end.
class WholeFileTest : public testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::path(testing::TempDir()) /
              ("whole_file_" + testing_support::ScratchTag() + "_" +
               testing::UnitTest::GetInstance()->current_test_info()->name());
    // An interrupted run may have left files here, and ExpectOnly would then count them, so the
    // folder is cleared before it is made.
    fs::remove_all(folder_);
    fs::create_directories(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }

  // A file that cannot be opened reads as an empty string, not as an error.
  std::string Read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  bool Replace(const fs::path& target, const std::string& text, std::string* failure) {
    const std::vector<uint8_t> bytes(text.begin(), text.end());
    return ReplaceWholeFile(target, bytes, failure);
  }
  // Nothing but the names given.
  void ExpectOnly(std::vector<std::string> names) {
    // Only the top level is listed, which is where a leftover working file beside the target would
    // show.
    std::vector<std::string> found;
    for (const auto& entry : fs::directory_iterator(folder_))
      found.push_back(entry.path().filename().string());
    // Directory iteration has no set order, so both lists are sorted before they are compared.
    std::sort(found.begin(), found.end());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(found, names);
  }

  fs::path folder_;
};

TEST_F(WholeFileTest, ALinkIsFollowedAndStaysALink) {
  std::ofstream(folder_ / "real.png") << "old";
  // The link's target is relative, so it resolves from the link's own folder and not from the
  // process's current directory.
  fs::create_symlink("real.png", folder_ / "link.png");
  std::string failure;
  ASSERT_TRUE(Replace(folder_ / "link.png", "new bytes", &failure)) << failure;
  // Renaming a new file over the link would leave a regular file here and the old bytes in
  // real.png; these two checks catch both.
  EXPECT_TRUE(fs::is_symlink(folder_ / "link.png"));
  EXPECT_EQ(Read(folder_ / "real.png"), "new bytes");
  ExpectOnly({"real.png", "link.png"});
}

TEST_F(WholeFileTest, TheTargetKeepsItsPermissions) {
  std::ofstream(folder_ / "out.gfx") << "old";
  // 0640 differs from 0600 and from the 0644 a new file gets under a umask of 022, so permissions
  // that were not carried over show up.
  fs::permissions(folder_ / "out.gfx", fs::perms(0640));
  std::string failure;
  ASSERT_TRUE(Replace(folder_ / "out.gfx", "new", &failure)) << failure;
  EXPECT_EQ(fs::status(folder_ / "out.gfx").permissions() & fs::perms::all, fs::perms(0640));
  EXPECT_EQ(Read(folder_ / "out.gfx"), "new");
}

TEST_F(WholeFileTest, WhatIsNotARegularFileIsRefusedAndLeftAlone) {
  fs::create_directory(folder_ / "album");
  // The pipe has no reader, and a plain blocking open for writing would wait for one, so the
  // refusal must come without such an open.
  ASSERT_EQ(::mkfifo((folder_ / "pipe").c_str(), 0600), 0);
  for (const char* name : {"album", "pipe"}) {
    std::string failure;
    EXPECT_FALSE(Replace(folder_ / name, "new", &failure)) << name;
    EXPECT_EQ(failure, "not a regular file") << name;
  }
  EXPECT_TRUE(fs::is_directory(folder_ / "album"));
  EXPECT_TRUE(fs::is_fifo(folder_ / "pipe"));
  ExpectOnly({"album", "pipe"});
}

TEST_F(WholeFileTest, AFolderThatIsNotThereIsToldAndNothingIsMade) {
  std::string failure;
  EXPECT_FALSE(Replace(folder_ / "missing" / "out.png", "new", &failure));
  EXPECT_EQ(failure, "No such file or directory");
  // The empty list also proves that the "missing" folder was not created on the way.
  ExpectOnly({});
}

TEST_F(WholeFileTest, ReadingRefusesFoldersMissingFilesAndTooMuch) {
  std::ofstream(folder_ / "big") << std::string(100, 'x');
  std::string failure;
  // The limit is inclusive: the 100-byte file fails at 99 and passes at 100.
  EXPECT_FALSE(ReadWholeFile(folder_ / "big", 99, &failure));
  EXPECT_EQ(failure, "larger than 99 bytes");
  EXPECT_TRUE(ReadWholeFile(folder_ / "big", 100, &failure));
  EXPECT_FALSE(ReadWholeFile(folder_ / "none", 100, &failure));
  EXPECT_EQ(failure, "No such file or directory");
  EXPECT_FALSE(ReadWholeFile(folder_, 100, &failure));
  EXPECT_EQ(failure, "not a regular file");
  // Neither waited on nor read without end.
  ASSERT_EQ(::mkfifo((folder_ / "pipe").c_str(), 0600), 0);
  EXPECT_FALSE(ReadWholeFile(folder_ / "pipe", 100, &failure));
  EXPECT_EQ(failure, "not a regular file");
  EXPECT_FALSE(ReadWholeFile("/dev/zero", 100, &failure));
  EXPECT_EQ(failure, "not a regular file");
}

}  // namespace
}  // namespace dravik13::apps
