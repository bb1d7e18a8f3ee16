// The record of scratch files that lets a later start remove what a killed
// run left. Each run is a process of its own, forked, since the list and the
// record belong to the whole process.
#include "platform/scratch_files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace dravik13::platform {
namespace {

namespace fs = std::filesystem;

class ScratchRecordTest : public testing::Test {
 protected:
  ScratchRecordTest() {
    std::string pattern = (fs::temp_directory_path() / "scratch_record.XXXXXX").string();
    root_ = ::mkdtemp(pattern.data());
    fs::create_directories(work());
  }
  ~ScratchRecordTest() override { fs::remove_all(root_); }

  fs::path work() const { return root_ / "work"; }
  fs::path state() const { return root_ / "state"; }

  void Put(const std::string& name, const std::string& bytes) {
    std::ofstream(work() / name, std::ios::binary) << bytes;
  }
  std::vector<std::string> Entries(const fs::path& folder) const {
    std::vector<std::string> names;
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, error))
      names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  // Runs `body` in a child process whose record is kept in state(); the
  // child then ends as `body` leaves it, or is killed outright.
  pid_t Start(const std::function<void()>& body, bool killed) {
    const pid_t child = ::fork();
    if (child == 0) {
      scratch_files::KeepRecordIn(state());
      body();
      if (killed) ::raise(SIGKILL);
      std::exit(0);  // the normal end, with its destructors
    }
    return child;
  }
  static void Await(pid_t child) {
    int status = 0;
    ::waitpid(child, &status, 0);
  }
  // A later start: it only clears.
  void StartAndEnd() {
    Await(Start([] {}, false));
  }

  fs::path root_;
};

TEST_F(ScratchRecordTest, ALaterStartRemovesOnlyWhatAKilledRunListed) {
  Put("1234ABCD.$$$", "the user's own");
  Await(Start(
      [&] {
        for (const char* name : {"A1B2C3D4.$$$", "kept.$$$", "named.$$$", "replaced.$$$"}) {
          std::ofstream(work() / name) << "scratch";
          scratch_files::Add((work() / name).c_str());
        }
        // No longer scratch: given a name of the user's.
        fs::rename(work() / "named.$$$", work() / "picture.gfx");
        scratch_files::Remove((work() / "named.$$$").c_str());
        // Another file has taken a listed name since: not the one listed.
        std::ofstream(work() / "users.tmp") << "the user's, under that name";
        fs::rename(work() / "users.tmp", work() / "replaced.$$$");
        // Settled by the run itself.
        fs::remove(work() / "kept.$$$");
        scratch_files::Remove((work() / "kept.$$$").c_str());
      },
      true));
  EXPECT_EQ(Entries(work()), (std::vector<std::string>{"1234ABCD.$$$", "A1B2C3D4.$$$",
                                                       "picture.gfx", "replaced.$$$"}));
  EXPECT_EQ(Entries(state()).size(), 1u);

  StartAndEnd();
  EXPECT_EQ(Entries(work()),
            (std::vector<std::string>{"1234ABCD.$$$", "picture.gfx", "replaced.$$$"}));
  EXPECT_TRUE(Entries(state()).empty());
}

// A run killed between writing down a file it was about to make and listing
// it: the empty file made since goes; a file that stood there before (which
// the exclusive create met) and a file with bytes in it stay.
TEST_F(ScratchRecordTest, AFileARunWasMakingGoesOnlyIfItCanBeItsOwn) {
  for (const char* name : {"made.$$$", "before.$$$"}) Put(name, "");
  Put("written.$$$", "bytes");
  const auto nanoseconds = [](std::chrono::seconds offset) {
    return std::to_string(std::chrono::duration_cast<std::chrono::nanoseconds>(
                              (std::chrono::system_clock::now() + offset).time_since_epoch())
                              .count());
  };
  fs::create_directories(state());
  std::ofstream(state() / "scratch-Ab12Cd")
      << "? " << nanoseconds(std::chrono::seconds(-5)) << " " << (work() / "made.$$$").string()
      << "\n? " << nanoseconds(std::chrono::seconds(5)) << " " << (work() / "before.$$$").string()
      << "\n? " << nanoseconds(std::chrono::seconds(-5)) << " " << (work() / "written.$$$").string()
      << "\n";
  StartAndEnd();
  EXPECT_EQ(Entries(work()), (std::vector<std::string>{"before.$$$", "written.$$$"}));
  EXPECT_TRUE(Entries(state()).empty());
}

// What CreateUnique and CreateExclusive make is listed: a kill leaves it to the
// next start.
TEST_F(ScratchRecordTest, FilesMadeByTheScratchCallsAreListed) {
  Put("1234ABCD.$$$", "the user's own");
  Await(Start(
      [&] {
        std::string pattern = (work() / ".copy.XXXXXX").string();
        if (scratch_files::CreateUnique(pattern, O_RDWR) < 0) std::exit(3);
        if (scratch_files::CreateExclusive((work() / "A1B2C3D4.$$$").c_str(), O_RDWR, 0644) < 0)
          std::exit(3);
        // Refused: the user's file of that name is not listed.
        if (scratch_files::CreateExclusive((work() / "1234ABCD.$$$").c_str(), O_RDWR, 0644) >= 0)
          std::exit(3);
      },
      true));
  EXPECT_EQ(Entries(work()).size(), 3u);
  StartAndEnd();
  EXPECT_EQ(Entries(work()), std::vector<std::string>{"1234ABCD.$$$"});
}

TEST_F(ScratchRecordTest, TheFilesOfARunStillGoingStay) {
  int ready[2], finish[2];
  ASSERT_EQ(::pipe(ready), 0);
  ASSERT_EQ(::pipe(finish), 0);
  const pid_t running = Start(
      [&] {
        std::ofstream(work() / "A1B2C3D4.$$$") << "scratch";
        scratch_files::Add((work() / "A1B2C3D4.$$$").c_str());
        char byte = 1;
        [[maybe_unused]] ssize_t told = ::write(ready[1], &byte, 1);
        [[maybe_unused]] ssize_t heard = ::read(finish[0], &byte, 1);
      },
      true);
  char byte = 0;
  ASSERT_EQ(::read(ready[0], &byte, 1), 1);
  StartAndEnd();
  EXPECT_EQ(Entries(work()), std::vector<std::string>{"A1B2C3D4.$$$"});
  ASSERT_EQ(::write(finish[1], &byte, 1), 1);
  Await(running);
  StartAndEnd();
  EXPECT_TRUE(Entries(work()).empty());
  for (int fd : {ready[0], ready[1], finish[0], finish[1]}) ::close(fd);
}

TEST_F(ScratchRecordTest, ANormalEndLeavesNoRecord) {
  Await(Start(
      [&] {
        std::ofstream(work() / "A1B2C3D4.$$$") << "scratch";
        scratch_files::Add((work() / "A1B2C3D4.$$$").c_str());
        fs::remove(work() / "A1B2C3D4.$$$");
        scratch_files::Remove((work() / "A1B2C3D4.$$$").c_str());
      },
      false));
  EXPECT_TRUE(Entries(state()).empty());
  EXPECT_TRUE(Entries(work()).empty());
}

}  // namespace
}  // namespace dravik13::platform
