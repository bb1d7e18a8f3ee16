/*
 * Gives a graphics test its own emulated PC and a scratch folder that serves as the DOS current
 * directory. The constructor only prepares the folder and `config`; the machine and the layers
 * above it come into being in Build(), which SetMode() calls when there is no machine yet. Until
 * then the four pointers are null, so a test must do one or the other before using them. The
 * remaining helpers read back screen text and files, or set up colours and files for a test.
 */
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "ems/manager.h"
#include "gfx/services.h"
#include "platform/machine.h"
#include "platform/program_end.h"
#include "tests/scratch_tag.h"
#include "video/library.h"

namespace dravik13::gfx_test {

// A fresh PC with the graphics services on it, its DOS current directory a
// folder of its own. Tests change `config` before Build().
class ServicesTest : public ::testing::Test {
 protected:
  ServicesTest() {
    folder = std::filesystem::temp_directory_path() /
             ("d13-gfx-" + testing_support::ScratchTag() + "-" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // A folder left by a run that was cut short would otherwise add its files to what
    // FolderEntries() lists.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    config.dos.currentDirectory = folder;
  }
  ~ServicesTest() override {
    // The PC goes before its folder does, so nothing on it still works in the folder while that is
    // deleted.
    TearDownPc();
    std::filesystem::remove_all(folder);
  }

  // Upper layers first: each holds references to the ones below.
  void TearDownPc() {
    services.reset();
    ems.reset();
    library.reset();
    machine.reset();
  }

  // May be called again after a change to `config`: the old PC is torn down first and nothing on
  // it carries over, while the files in the folder stay.
  void Build() {
    TearDownPc();
    machine = std::make_unique<platform::Machine>(config);
    library = std::make_unique<video::Library>(*machine);
    ems = std::make_unique<ems::Manager>(*machine);
    services = std::make_unique<gfx::Services>(*library, *ems, *machine);
  }

  // Build() if needed, then the mode with SetVesaMode.
  void SetMode(int16_t width, int16_t height, int16_t bits) {
    // A PC that already stands is kept, so a later change to `config` takes effect only through an
    // explicit Build().
    if (!machine) Build();
    services->SetVesaMode(width, height, bits);
  }

  // Runs `operation`, which must end the program; answers its status.
  static int EndStatusOf(const std::function<void()>& operation) {
    try {
      operation();
    } catch (const platform::ProgramEnd& end) {
      return end.status();
    }
    ADD_FAILURE() << "the program did not end";
    return -1;
  }

  // The non-blank rows of the 80x25 text screen, trailing blanks trimmed.
  std::vector<std::string> TextScreenRows() const {
    std::vector<std::string> rows;
    for (uint16_t row = 0; row < 25; ++row) {
      std::string line;
      for (uint16_t column = 0; column < 80; ++column)
        line += char(
            machine->memory().Read8(platform::FarPtr{0xB800, uint16_t((row * 80 + column) * 2)}));
      // The count of 2 makes the zero byte a blank as well as the space. On a row of blanks the
      // search gives npos, and npos + 1 is 0, so the whole line is erased.
      line.erase(line.find_last_not_of(" \0", std::string::npos, 2) + 1);
      if (!line.empty()) rows.push_back(line);
    }
    return rows;
  }

  std::vector<uint8_t> FileBytes(const std::string& name) const {
    std::ifstream in(folder / name, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
  }
  void WriteFile(const std::string& name, const std::vector<uint8_t>& bytes) const {
    std::ofstream out(folder / name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  }
  std::vector<std::string> FolderEntries() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
      names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  void SetDac(uint8_t index, uint8_t red, uint8_t green, uint8_t blue) {
    machine->Out(0x3C8, index);
    machine->Out(0x3C9, red);
    machine->Out(0x3C9, green);
    machine->Out(0x3C9, blue);
  }

  std::filesystem::path folder;
  platform::MachineConfig config;
  std::unique_ptr<platform::Machine> machine;
  std::unique_ptr<video::Library> library;
  std::unique_ptr<ems::Manager> ems;
  std::unique_ptr<gfx::Services> services;
};

// Low byte first: 0x34, 0x12 gives 0x1234. at() throws when the bytes end too early.
inline uint32_t Le16(const std::vector<uint8_t>& bytes, size_t at) {
  return uint32_t(bytes.at(at) | bytes.at(at + 1) << 8);
}
inline uint32_t Le32(const std::vector<uint8_t>& bytes, size_t at) {
  return Le16(bytes, at) | Le16(bytes, at + 2) << 16;
}

}  // namespace dravik13::gfx_test
