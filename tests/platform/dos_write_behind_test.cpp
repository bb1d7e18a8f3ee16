// Writes held back answer exactly as writes that reach the host at once.
//
// Every sequence of requests runs three ways: on a new file written in place
// (each write goes to the host at once), on a temporary file (5Ah) and on
// the copy that rewrites an existing file (3Ch), whose writes are held back.
// Each request's answer (carry, AX, DX, the bytes read), the bytes the file
// ends with and the room it keeps on the disk must be the same every way,
// on a roomy disk and on a small one that fills up.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/platform/dos_fixture.h"

namespace dravik13::platform {
namespace {

namespace fs = std::filesystem;

enum class Way { kInPlace, kTemporary, kRewritten };

std::string WayName(Way way) {
  switch (way) {
    case Way::kInPlace:
      return "in place";
    case Way::kTemporary:
      return "temporary";
    case Way::kRewritten:
      return "rewritten";
  }
  return "";
}

// One request of a sequence.
struct Step {
  enum Kind : char {
    kWrite = 'w',      // n bytes of the pattern, going on from the last written
    kRead = 'r',       // n bytes
    kSeek = 's',       // to n from `origin`
    kTruncate = 't',   // a write of no bytes
    kCommit = 'c',     // 68h
    kReadAgain = 'o',  // a second handle on the file reads it whole (not while rewriting)
    kOther = 'x',      // n bytes written to another new file
    kMemory = 'm',     // a block allocated and freed
    kAttributes = 'a'  // of the file, by its name
  };
  Kind kind;
  int32_t n = 0;
  uint8_t origin = 0;
};

std::vector<Step> Repeat(int times, Step step) { return std::vector<Step>(size_t(times), step); }

std::vector<Step> Join(std::initializer_list<std::vector<Step>> parts) {
  std::vector<Step> all;
  for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

struct Sequence {
  const char* name;
  std::vector<Step> steps;
};

// Bytes that repeat at no power of two, so a piece in the wrong place shows.
char PatternByte(size_t i) { return char((i * 7 + i / 251) & 0xFF); }

class DosWriteBehindTest : public DosTest {
 protected:
  static constexpr FarPtr kOtherName{0x2000, 0x0200};

  ~DosWriteBehindTest() override {
    machine_.reset();
    if (mounted_) std::system(("umount '" + (root_ / "work").string() + "'").c_str());
  }

  // The folder of the files becomes a file system of `kilobytes` of its own.
  bool MountSmallDisk(int kilobytes) {
    if (::geteuid() != 0) return false;
    const std::string command = "mount -t tmpfs -o size=" + std::to_string(kilobytes) +
                                "k tmpfs '" + (root_ / "work").string() + "' 2>/dev/null";
    mounted_ = std::system(command.c_str()) == 0;
    return mounted_;
  }
  uint64_t Available() { return fs::space(root_ / "work").available; }
  // Filler files until at most `free` bytes are left.
  void FillLeaving(uint64_t free) {
    const std::string filler(4096, 'f');
    for (int i = 0; Available() > free; ++i) PutFile("work/filler" + std::to_string(i), filler);
  }
  void EmptyFolder() {
    for (const auto& entry : fs::directory_iterator(root_ / "work")) fs::remove_all(entry.path());
  }

  // What a run gave: each answer in order, then the file as it ended.
  struct Outcome {
    std::vector<std::string> answers;
    std::vector<std::string> readsAgain;  // by the second handles
    std::string bytes;
    int64_t blocks = 0;
    uint64_t availableAfter = 0;
    bool shortWrite = false;
  };

  static std::string Answer(const Cpu& cpu) {
    return (cpu.carry() ? "CF " : "") + std::to_string(cpu.ax()) + ":" + std::to_string(cpu.dx());
  }

  // Opens the file the way says, and the name it goes by in the end.
  uint16_t OpenFor(Way way, std::string& name) {
    switch (way) {
      case Way::kInPlace:
        name = "NEW.BIN";
        return Create(name);
      case Way::kRewritten:
        name = "OLD.BIN";
        return Create(name);
      case Way::kTemporary:
        return CreateTemporary(name);
    }
    return 0;
  }

  std::string ReadWhole(const std::string& name, std::vector<std::string>& answers) {
    Cpu open = CallWithName(0x3D, name, 0);
    answers.push_back("open " + Answer(open));
    if (open.carry()) return {};
    std::string all;
    for (;;) {
      Cpu cpu = Call(0x3F, 0, open.ax(), 4096, kBuffer.offset, kBuffer.segment);
      if (cpu.carry() || cpu.ax() == 0) break;
      std::string piece(cpu.ax(), '\0');
      machine().memory().Read(kBuffer, piece.data(), piece.size());
      all += piece;
    }
    Close(open.ax());
    return all;
  }

  Outcome RunSteps(Way way, const std::vector<Step>& steps) {
    Outcome outcome;
    std::string name;
    const uint16_t handle = OpenFor(way, name);
    size_t written = 0;
    for (const Step& step : steps) {
      std::string& answer = outcome.answers.emplace_back(std::string(1, char(step.kind)) + " ");
      switch (step.kind) {
        case Step::kWrite: {
          std::string bytes(size_t(step.n), '\0');
          for (char& byte : bytes) byte = PatternByte(written++);
          const Cpu cpu = Write(handle, bytes);
          outcome.shortWrite = outcome.shortWrite || (!cpu.carry() && cpu.ax() < bytes.size());
          answer += Answer(cpu);
          break;
        }
        case Step::kRead: {
          Cpu cpu = Call(0x3F, 0, handle, uint16_t(step.n), kBuffer.offset, kBuffer.segment);
          std::string bytes(cpu.carry() ? 0 : cpu.ax(), '\0');
          machine().memory().Read(kBuffer, bytes.data(), bytes.size());
          answer += Answer(cpu) + " " + bytes;
          break;
        }
        case Step::kSeek: {
          const uint32_t offset = uint32_t(step.n);
          answer +=
              Answer(Call(0x42, step.origin, handle, uint16_t(offset >> 16), uint16_t(offset)));
          break;
        }
        case Step::kTruncate:
          answer += Answer(Call(0x40, 0, handle, 0, kBuffer.offset, kBuffer.segment));
          break;
        case Step::kCommit:
          answer += Answer(Call(0x68, 0, handle));
          break;
        case Step::kReadAgain: {
          std::string bytes = ReadWhole(name, outcome.readsAgain);
          // While the file is rewritten, its name leads to the old one.
          if (way == Way::kRewritten) {
            EXPECT_EQ(bytes, "the old file");
          }
          outcome.readsAgain.push_back(way == Way::kRewritten ? "" : bytes);
          break;
        }
        case Step::kOther: {
          machine().memory().Write(kOtherName, "OTHER.BIN", 10);
          Cpu created = Call(0x3C, 0, 0, 0, kOtherName.offset, kOtherName.segment);
          answer += Answer(created);
          answer += " " + Answer(Write(created.ax(), std::string(size_t(step.n), 'o')));
          answer += " " + Answer(Call(0x3E, 0, created.ax()));
          break;
        }
        case Step::kMemory: {
          const Cpu block = Call(0x48, 0, 1);
          Cpu freed;
          freed.set_ah(0x49);
          freed.es = block.ax();
          machine().Interrupt(0x21, freed);
          answer += Answer(block) + " " + Answer(freed);
          break;
        }
        case Step::kAttributes:
          answer += Answer(CallWithName(0x43, name, 0));
          break;
      }
    }
    outcome.answers.push_back("close " + Answer(Call(0x3E, 0, handle)));
    // Before the program ends and its temporary file goes with it.
    outcome.bytes = FileText("work/" + name);
    struct stat status {};
    if (::stat((root_ / "work" / name).c_str(), &status) == 0)
      outcome.blocks = int64_t(status.st_blocks);
    outcome.availableAfter = Available();
    EndProgram();
    return outcome;
  }

  static void ExpectSameAnswers(const Outcome& direct, const Outcome& held) {
    ASSERT_EQ(direct.answers.size(), held.answers.size());
    for (size_t i = 0; i < direct.answers.size(); ++i)
      if (direct.answers[i] != held.answers[i])
        ADD_FAILURE() << "request " << i << ": " << direct.answers[i].substr(0, 40) << " / "
                      << held.answers[i].substr(0, 40);
  }
  static void ExpectSameAs(const Outcome& direct, const Outcome& held, Way way) {
    SCOPED_TRACE(WayName(way));
    ExpectSameAnswers(direct, held);
    if (way != Way::kRewritten) {
      EXPECT_TRUE(direct.readsAgain == held.readsAgain);
    }
    // A rewrite that met a full disk keeps the old file.
    if (way == Way::kRewritten && direct.shortWrite) {
      EXPECT_EQ(held.bytes, "the old file");
      return;
    }
    EXPECT_EQ(direct.bytes.size(), held.bytes.size());
    EXPECT_TRUE(direct.bytes == held.bytes) << "the bytes in the file differ";
    EXPECT_EQ(direct.blocks, held.blocks) << "room kept on the disk";
  }

  bool mounted_ = false;
};

const Sequence kSequences[] = {
    {"a screen's rows, then the end set",
     Join({{{Step::kWrite, 1078}}, Repeat(480, {Step::kWrite, 640}), {{Step::kTruncate}}})},
    {"read back, overwrite inside, size asked, reread",
     {{Step::kWrite, 5000},
      {Step::kSeek, 0, 0},
      {Step::kRead, 3000},
      {Step::kWrite, 10},
      {Step::kSeek, 0, 2},
      {Step::kWrite, 65535},
      {Step::kWrite, 65535},
      {Step::kSeek, -70000, 1},
      {Step::kRead, 65535},
      {Step::kRead, 65535}}},
    {"a seek past the end, then writes there",
     {{Step::kWrite, 10}, {Step::kSeek, 100000, 0}, {Step::kWrite, 5}, {Step::kSeek, 0, 2}}},
    {"commits between the writes",
     {{Step::kWrite, 300}, {Step::kCommit}, {Step::kWrite, 300}, {Step::kCommit}}},
    {"a second handle reads what was written",
     {{Step::kWrite, 65535},
      {Step::kWrite, 4465},
      {Step::kReadAgain},
      {Step::kWrite, 10},
      {Step::kReadAgain}}},
    {"another file written between",
     {{Step::kWrite, 1000}, {Step::kOther, 3000}, {Step::kWrite, 1000}}},
    {"the end moved back in the middle",
     {{Step::kWrite, 5000},
      {Step::kSeek, 1000, 0},
      {Step::kTruncate},
      {Step::kSeek, 0, 2},
      {Step::kWrite, 10}}},
    {"writes past the buffer's size",
     Join({Repeat(3, {Step::kWrite, 65535}), {{Step::kWrite, 1}}})},
    {"memory and attribute requests between the writes",
     {{Step::kWrite, 100},
      {Step::kMemory},
      {Step::kWrite, 100},
      {Step::kAttributes},
      {Step::kWrite, 1}}},
};

TEST_F(DosWriteBehindTest, HeldWritesAnswerAsWritesToTheHostDo) {
  for (const Sequence& sequence : kSequences) {
    SCOPED_TRACE(sequence.name);
    auto run = [&](Way way) {
      EmptyFolder();
      PutFile("work/OLD.BIN", "the old file");
      return RunSteps(way, sequence.steps);
    };
    const Outcome direct = run(Way::kInPlace);
    EXPECT_FALSE(direct.shortWrite);
    for (Way way : {Way::kTemporary, Way::kRewritten}) ExpectSameAs(direct, run(way), way);
  }
}

// A small disk that fills up during the writes: the short write comes at the
// same request with the same count, the file keeps the same room, and room
// taken ahead for held bytes never makes another file's write come up short.
struct FullDiskCase {
  const char* name;
  uint64_t free;  // bytes left free when the writes start
  std::vector<Step> steps;
};

const FullDiskCase kFullDiskCases[] = {
    {"full from the start", 0, Repeat(3, {Step::kWrite, 640})},
    {"rows until it is full", 10 * 1024, Repeat(40, {Step::kWrite, 640})},
    {"an odd size across the last page", 12 * 1024, Repeat(5, {Step::kWrite, 3001})},
    {"large writes", 100 * 1024, Repeat(4, {Step::kWrite, 65535})},
    {"room for the first step ahead, not for the next", 1400 * 1024,
     Repeat(30, {Step::kWrite, 65535})},
    {"another file fills what is left", 1200 * 1024,
     Join({{{Step::kWrite, 10000}},
           Repeat(3, {Step::kOther, 65535}),
           Repeat(20, {Step::kWrite, 65535})})},
};

TEST_F(DosWriteBehindTest, AFillingDiskAnswersEveryRequestAsWithoutHolding) {
  if (!MountSmallDisk(2048)) GTEST_SKIP() << "cannot mount a small file system here";
  for (const FullDiskCase& entry : kFullDiskCases) {
    SCOPED_TRACE(entry.name);
    auto run = [&](Way way) {
      EmptyFolder();
      PutFile("work/OLD.BIN", "the old file");
      FillLeaving(entry.free);
      return RunSteps(way, entry.steps);
    };
    const Outcome direct = run(Way::kInPlace);
    EXPECT_TRUE(direct.shortWrite) << "the disk should have filled up";
    const Outcome temporary = run(Way::kTemporary);
    ExpectSameAs(direct, temporary, Way::kTemporary);
    EXPECT_EQ(direct.availableAfter, temporary.availableAfter);
    ExpectSameAs(direct, run(Way::kRewritten), Way::kRewritten);
  }
}

// Once a temporary file goes by a name of the user's, every write reaches the
// host at once, as the program could end any moment without taking it away.
TEST_F(DosWriteBehindTest, ATemporaryFileRenamedWhileOpenTakesEveryWriteAtOnce) {
  std::string name;
  const uint16_t handle = OpenFor(Way::kTemporary, name);
  Write(handle, "first ");
  Write(handle, "second ");
  machine().memory().Write(kOtherName, "KEPT.BIN", 9);
  Cpu rename;
  rename.set_ah(0x56);
  rename.set_dx(kName.offset);
  rename.ds = kName.segment;
  rename.es = kOtherName.segment;
  rename.set_di(kOtherName.offset);
  machine().Interrupt(0x21, rename);
  ASSERT_FALSE(rename.carry()) << "error " << rename.ax();
  EXPECT_EQ(FileText("work/KEPT.BIN"), "first second ");
  Write(handle, "third ");
  Write(handle, "fourth");
  EXPECT_EQ(FileText("work/KEPT.BIN"), "first second third fourth");
  Close(handle);
}

// The host fails to take bytes it had given room for (a failing disk; made
// here by putting a read-only descriptor of the same file in the handle's
// place): the program was told they were written, so its commit and close
// fail, and a rewritten file keeps its old bytes.
class HeldBytesRefusedTest : public DosWriteBehindTest {
 protected:
  // The descriptor of the host file whose path has `part` in its name.
  static int DescriptorOf(const std::string& part) {
    for (const auto& entry : fs::directory_iterator("/proc/self/fd")) {
      std::error_code error;
      const fs::path target = fs::read_symlink(entry.path(), error);
      if (!error && target.filename().string().find(part) != std::string::npos)
        return std::stoi(entry.path().filename().string());
    }
    return -1;
  }
  void RefuseWritesTo(const std::string& part) {
    const int fd = DescriptorOf(part);
    ASSERT_GE(fd, 0) << part;
    const std::string path = fs::read_symlink("/proc/self/fd/" + std::to_string(fd)).string();
    const int readOnly = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(readOnly, 0);
    ASSERT_EQ(::dup2(readOnly, fd), fd);
    ::close(readOnly);
  }
};

TEST_F(HeldBytesRefusedTest, TheCommitAndTheCloseOfATemporaryFileFail) {
  std::string name;
  const uint16_t handle = OpenFor(Way::kTemporary, name);
  // The first write of a run goes to the host at once, the next is held.
  EXPECT_EQ(Write(handle, std::string(100, 'a')).ax(), 100);
  EXPECT_EQ(Write(handle, std::string(3000, 'b')).ax(), 3000);
  RefuseWritesTo(name);
  const Cpu commit = Call(0x68, 0, handle);
  EXPECT_TRUE(commit.carry());
  EXPECT_EQ(commit.ax(), uint16_t(DosError::kWriteFault));
  const Cpu close = Call(0x3E, 0, handle);
  EXPECT_TRUE(close.carry());
  EXPECT_EQ(close.ax(), uint16_t(DosError::kWriteFault));
}

TEST_F(HeldBytesRefusedTest, ARewrittenFileKeepsItsOldBytes) {
  PutFile("work/OLD.BIN", "the old file");
  std::string name;
  const uint16_t handle = OpenFor(Way::kRewritten, name);
  // The first write of a run goes to the host at once, the next is held.
  EXPECT_EQ(Write(handle, std::string(100, 'a')).ax(), 100);
  EXPECT_EQ(Write(handle, std::string(3000, 'b')).ax(), 3000);
  RefuseWritesTo(".OLD.BIN.");
  const Cpu close = Call(0x3E, 0, handle);
  EXPECT_TRUE(close.carry());
  EXPECT_EQ(close.ax(), uint16_t(DosError::kWriteFault));
  EXPECT_EQ(FileText("work/OLD.BIN"), "the old file");
  EXPECT_EQ(Listing("work"), std::vector<std::string>{"OLD.BIN"});
}

}  // namespace
}  // namespace dravik13::platform
