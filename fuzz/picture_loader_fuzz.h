#pragma once

// One picture loader on a virtual PC, with the fuzzer's bytes as the file it
// reads. One PC for each screen depth is built once and its mode set again
// only after a refused picture has ended the program: a loader leaves no
// file open and no memory taken, and what it drew only shapes the next
// input's screen, never its memory.
// A refused picture ends the program, which the PC reports by its status.
#include <fcntl.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "ems/manager.h"
#include "gfx/services.h"
#include "platform/drivers/dos.h"
#include "platform/drivers/keyboard.h"
#include "platform/machine.h"
#include "platform/program_end.h"
#include "platform/video_card/video_card.h"
#include "video/library.h"

namespace dravik13::fuzz {

enum class Loader { kBmp, kPcx, kGif };

// The PC's current folder, a scratch folder of this process, removed at exit:
// in memory where the system has a folder for that, so an input costs no disk
// work.
class ScratchFolder {
 public:
  ScratchFolder() : path_(Base() / ("d13-fuzz-" + std::to_string(::getpid()))) {
    std::filesystem::create_directories(path_);
  }
  ~ScratchFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  const std::filesystem::path& path() const { return path_; }

 private:
  static std::filesystem::path Base() {
    std::error_code error;
    if (std::filesystem::is_directory("/dev/shm", error) && ::access("/dev/shm", W_OK) == 0)
      return "/dev/shm";
    return std::filesystem::temp_directory_path();
  }

  std::filesystem::path path_;
};

inline const std::filesystem::path& Folder() {
  static const ScratchFolder folder;
  return folder.path();
}

// The file the loader opens, kept open here and rewritten in place for each
// input: the same name, bytes and size a file made afresh would have, without
// a file made and removed every time.
class InputFile {
 public:
  explicit InputFile(const std::string& name)
      : fd_(::open((Folder() / name).c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666)) {
    if (fd_ < 0) __builtin_trap();
  }
  ~InputFile() { ::close(fd_); }
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;

  void Hold(const uint8_t* data, size_t size) {
    for (size_t done = 0; done < size;) {
      const ssize_t written = ::pwrite(fd_, data + done, size - done, off_t(done));
      if (written <= 0) __builtin_trap();
      done += size_t(written);
    }
    // The writes extend it; only a shorter input has it cut, as nothing
    // else writes it.
    if (size < size_ && ::ftruncate(fd_, off_t(size)) != 0) __builtin_trap();
    size_ = size;
  }

 private:
  int fd_;
  size_t size_ = 0;
};

struct Pc {
  static platform::MachineConfig Config() {
    platform::MachineConfig config;
    config.dos.currentDirectory = Folder();
    // Room for 640x480 at 32 bits; the card clears all of it at every mode set.
    config.video.memoryBytes = 2u << 20;
    return config;
  }
  platform::Machine machine{Config()};
  video::Library library{machine};
  ems::Manager ems{machine};
  gfx::Services services{library, ems, machine};
};

// The screen a picture is loaded onto: its depth (an index into kDepths), the
// sprite key (negative for none), and the place or limits the loader is given.
struct Screen {
  size_t depth;
  int32_t spriteKey;
  int16_t x, y;
};

inline constexpr int16_t kDepths[] = {8, 15, 16, 32};

// One input of the loader onto screen. One PC for each depth is built once;
// the sprite key is set again for every input, as the last one's may differ.
inline void LoadOnto(Loader loader, const Screen& screen, const uint8_t* data, size_t size) {
  const std::string name = loader == Loader::kBmp   ? "input.bmp"
                           : loader == Loader::kPcx ? "input.pcx"
                                                    : "input.gif";
  static std::optional<InputFile> files[3];
  std::optional<InputFile>& file = files[size_t(loader)];
  if (!file) file.emplace(name);
  file->Hold(data, size);
  static Pc pcs[std::size(kDepths)];
  platform::Machine& machine = pcs[screen.depth].machine;
  gfx::Services& services = pcs[screen.depth].services;
  try {
    if (machine.video().isText()) {
      int16_t width = 640, height = 480, bits = kDepths[screen.depth];
      services.SetVesaMode(width, height, bits);
    }
    pcs[screen.depth].library.SetSpriteKey(screen.spriteKey);
    if (!machine.keyboard().HasKey()) machine.keyboard().Push(' ', 0x39);
    std::string fileName = name;
    int16_t x = screen.x, y = screen.y;
    switch (loader) {
      case Loader::kBmp:
        services.LoadBmp(fileName, x, y);
        break;
      case Loader::kPcx:
        services.LoadPcx(fileName, x, y);
        break;
      case Loader::kGif:
        services.LoadGif(fileName, x, y);
        break;
    }
  } catch (const platform::ProgramEnd&) {
  }
  // Whatever the file was, the loader let go of it.
  if (machine.dos().files().OpenFileCount() != 0) __builtin_trap();
}

// GIF limits at the screen, past it, and the largest there are.
inline constexpr int16_t kGifLimits[][2] = {{640, 480}, {32767, 32767}, {100, 9}, {0, 0}};

// The screen's depth and the picture's place come from the size of the input,
// so the file itself stays the fuzzer's own, byte for byte. GIF pictures go
// onto an 8-bit screen, with no sprite key.
inline void RunLoader(Loader loader, const uint8_t* data, size_t size) {
  static constexpr int16_t kPlaces[][2] = {{0, 0}, {600, 470}, {-7, -3}, {32767, -32768}};
  const size_t choice = (size / 4) % 4;
  Screen screen{size % 4, -1, kPlaces[choice][0], kPlaces[choice][1]};
  if (loader == Loader::kGif) screen = {0, -1, kGifLimits[choice][0], kGifLimits[choice][1]};
  LoadOnto(loader, screen, data, size);
}

}  // namespace dravik13::fuzz
