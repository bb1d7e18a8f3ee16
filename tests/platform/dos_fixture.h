/*
 * Gives each test a machine of its own whose DOS works on fresh host folders, and removes both
 * afterwards. The constructor only makes the folders and fills in config_; the machine is built at
 * the first call of machine(), so settings must be changed before that. The DOS helpers put names
 * and data into fixed places in the machine's memory, load the registers and raise interrupt 21h,
 * while the host helpers reach the same files without DOS.
 */
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "platform/machine.h"

namespace dravik13::platform {

// A machine whose current directory and drive C are fresh folders of their own.
class DosTest : public ::testing::Test {
 protected:
  // Names and data have separate segments 64 KB apart, so a file name stays in place while data is
  // read or written.
  static constexpr FarPtr kName{0x2000, 0x0000};
  static constexpr FarPtr kBuffer{0x3000, 0x0000};

  DosTest() {
    std::string pattern = (std::filesystem::temp_directory_path() / "dos_test.XXXXXX").string();
    // mkdtemp writes the unique name over the X's in the string itself, so the string must be
    // writable. A folder for each test keeps tests that run at once apart.
    root_ = ::mkdtemp(pattern.data());
    std::filesystem::create_directories(root_ / "work");
    std::filesystem::create_directories(root_ / "drive_c");
    config_.dos.currentDirectory = root_ / "work";
    config_.dos.driveC = root_ / "drive_c";
  }
  ~DosTest() override {
    // The machine goes first, since it may still hold open files and unfinished copies below
    // root_.
    machine_.reset();
    std::filesystem::remove_all(root_);
  }

  // Later changes to config_ have no effect on a machine that already exists.
  Machine& machine() {
    if (!machine_) machine_ = std::make_unique<Machine>(config_);
    return *machine_;
  }
  // Ends the program without closing its handles. The next call of machine() builds a new one, and
  // references into the old one are no longer valid.
  void EndProgram() { machine_.reset(); }

  // Returns the registers as the interrupt left them. On failure carry is set and AX holds the
  // error code.
  Cpu Call(uint8_t ah, uint8_t al = 0, uint16_t bx = 0, uint16_t cx = 0, uint16_t dx = 0,
           uint16_t ds = 0, uint16_t es = 0) {
    Cpu cpu;
    cpu.set_ah(ah);
    cpu.set_al(al);
    cpu.set_bx(bx);
    cpu.set_cx(cx);
    cpu.set_dx(dx);
    cpu.ds = ds;
    cpu.es = es;
    machine().Interrupt(0x21, cpu);
    return cpu;
  }
  Cpu CallWithName(uint8_t ah, const std::string& name, uint8_t al = 0, uint16_t cx = 0) {
    // The extra byte is the closing zero that DOS needs to find the end of the name.
    machine().memory().Write(kName, name.c_str(), name.size() + 1);
    return Call(ah, al, 0, cx, kName.offset, kName.segment);
  }

  // The handle, or a failed test.
  uint16_t Open(const std::string& name, uint8_t access = 0) {
    // A failure is recorded but the test goes on, and the value returned is then an error code and
    // not a handle.
    Cpu cpu = CallWithName(0x3D, name, access);
    EXPECT_FALSE(cpu.carry()) << name << ": error " << cpu.ax();
    return cpu.ax();
  }
  uint16_t Create(const std::string& name, uint16_t attributes = 0) {
    Cpu cpu = CallWithName(0x3C, name, 0, attributes);
    EXPECT_FALSE(cpu.carry()) << name << ": error " << cpu.ax();
    return cpu.ax();
  }
  // Hands back the registers so that a test can see a short count. An empty string makes a count
  // of 0, which truncates the file. The count has 16 bits, so at most 65535 bytes fit in one call.
  Cpu Write(uint16_t handle, const std::string& bytes) {
    machine().memory().Write(kBuffer, bytes.data(), bytes.size());
    return Call(0x40, 0, handle, uint16_t(bytes.size()), kBuffer.offset, kBuffer.segment);
  }
  std::string Read(uint16_t handle, uint16_t count) {
    Cpu cpu = Call(0x3F, 0, handle, count, kBuffer.offset, kBuffer.segment);
    EXPECT_FALSE(cpu.carry()) << "error " << cpu.ax();
    // On failure AX is an error code and must not be taken for a byte count.
    if (cpu.carry()) return {};
    std::string bytes(cpu.ax(), '\0');
    machine().memory().Read(kBuffer, bytes.data(), bytes.size());
    return bytes;
  }
  uint32_t Seek(uint16_t handle, uint8_t origin, int32_t offset) {
    // The signed offset is split into CX (high) and DX (low): -5 becomes FFFFh and FFFBh. The new
    // position comes back the same way in DX:AX.
    Cpu cpu = Call(0x42, origin, handle, uint16_t(uint32_t(offset) >> 16), uint16_t(offset));
    EXPECT_FALSE(cpu.carry()) << "error " << cpu.ax();
    return uint32_t(cpu.dx()) << 16 | cpu.ax();
  }
  void Close(uint16_t handle) { EXPECT_FALSE(Call(0x3E, 0, handle).carry()); }
  // A temporary file of DOS's making in the current folder; `name` is what
  // DOS called it.
  uint16_t CreateTemporary(std::string& name) {
    // The empty name asks for the current folder, and DOS writes the name it chose over the one in
    // memory.
    Cpu cpu = CallWithName(0x5A, "");
    EXPECT_FALSE(cpu.carry()) << "error " << cpu.ax();
    // Filled with zeros and read one byte short, so the text ends even if DOS left no zero.
    char text[128] = {};
    machine().memory().Read(kName, text, sizeof text - 1);
    name = text;
    return cpu.ax();
  }
  Cpu Rename(const std::string& from, const std::string& to) {
    static constexpr FarPtr kNewName{0x2100, 0x0000};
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

  // Host files, by their path below the test's folder.
  void PutFile(const std::string& path, const std::string& bytes) {
    std::filesystem::create_directories((root_ / path).parent_path());
    // The stream is closed at the end of this statement, so the bytes are in the file when the
    // next call looks.
    std::ofstream(root_ / path, std::ios::binary) << bytes;
  }
  std::string FileText(const std::string& path) {
    // A missing file reads as an empty string, just like an empty one. Listing tells the two
    // apart.
    std::ifstream in(root_ / path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  std::vector<std::string> Listing(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(root_ / folder))
      names.push_back(entry.path().filename().string());
    // The host returns entries in no fixed order, so they are sorted for comparison. Folders are
    // included, but not what is in them.
    std::sort(names.begin(), names.end());
    return names;
  }

  std::filesystem::path root_;
  MachineConfig config_;
  std::unique_ptr<Machine> machine_;
};

}  // namespace dravik13::platform
