/*
 * Runs services that may refuse a request and hands the caller a status or result carrying the
 * reason. Mode setting, VESA descriptions and picture loads go through RunQuietly, which takes a
 * snapshot, raises the quiet flag, runs the call, and on a Refusal puts the snapshot back and
 * returns the message. File loads first try to open the file, so a DOS error becomes readable text
 * before anything on the screen changes. Font loading and the screen dump bypass the snapshot and
 * go by the bool their services return.
 */
#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "gfx/dos_requests.h"
#include "gfx/picture_file.h"
#include "gfx/refusal.h"
#include "gfx/services.h"
#include "platform/drivers/dos_error.h"
#include "platform/machine.h"
#include "platform/video_card/video_card.h"
#include "video/library.h"
#include "video/surface_state.h"

namespace dravik13::gfx {

namespace {

// What a refused call may have changed before it was refused: the colour
// table, the pixels of every page, the library's and the services' state.
class Snapshot {
 public:
  // The copies are taken while the object is built, so it has to be created before the guarded
  // call starts.
  Snapshot(platform::Machine& machine, video::Library& library, ServicesState& services)
      : machine_(machine),
        library_(library),
        services_(services),
        dac_(machine.video().dac()),
        surface_(library.state()),
        servicesState_(services) {
    const platform::VideoCard& card = machine.video();
    const size_t pageBytes = size_t(card.bytesPerLine()) * card.height();
    // One is added to GetPageCount's answer before multiplying. With 640 bytes a line, 480 lines
    // and an answer of 1, two pages or 614400 bytes are kept.
    const size_t pages = size_t(library.GetPageCount()) + 1;
    // Bounded by the card's memory, so the copy below cannot run past the end of vram.
    const size_t bytes = std::min(card.vram().size(), pageBytes * pages);
    pixels_.assign(card.vram().begin(), card.vram().begin() + ptrdiff_t(bytes));
  }

  // Assigns into the existing objects instead of replacing them, so references held elsewhere stay
  // valid. Video memory beyond the saved pages is left as it is.
  void Restore() {
    std::copy(pixels_.begin(), pixels_.end(), machine_.video().vram().begin());
    machine_.video().dac() = dac_;
    library_.state() = surface_;
    services_ = servicesState_;
  }

 private:
  // The references name the live objects to write back to; the members from dac_ on are copies of
  // their earlier contents.
  platform::Machine& machine_;
  video::Library& library_;
  ServicesState& services_;
  platform::Dac dac_;
  video::SurfaceState surface_;
  ServicesState servicesState_;
  std::vector<uint8_t> pixels_;
};

// "File not found: A.BMP"
std::string FailureOn(uint16_t dosError, const std::string& fileName) {
  return platform::DosErrorText(dosError) + ": " + fileName;
}

}  // namespace

// Only a Refusal becomes a failed status; a call that returns normally keeps its changes and gives
// a default, successful status.
platform::Status Services::RunQuietly(const std::function<void()>& call) {
  Snapshot before(machine_, library_, state_);
  // The earlier value is put back on every way out, rather than false, so a quiet call made inside
  // another leaves the outer one quiet.
  const bool wasQuiet = quietFailures_;
  quietFailures_ = true;
  try {
    call();
  } catch (const Refusal& refusal) {
    quietFailures_ = wasQuiet;
    before.Restore();
    return platform::Status::Failure(refusal.message);
  } catch (...) {
    // Any other exception is not a refusal: the flag is put back, the snapshot is not, and the
    // exception goes on to the caller.
    quietFailures_ = wasQuiet;
    throw;
  }
  quietFailures_ = wasQuiet;
  return {};
}

// Takes the mode setter as a member pointer, so one body serves all the fixed-size modes. The
// depth is the setter's own return value and is passed on only when the status is good.
platform::Result<int16_t> Services::TryMode(int16_t (Services::*setMode)(int16_t),
                                            int16_t bitsPerPixel) {
  int16_t depth = 0;
  platform::Status status = RunQuietly([&] { depth = (this->*setMode)(bitsPerPixel); });
  if (!status) return platform::Result<int16_t>::Failure(status.message());
  return depth;
}

// SetVesaMode takes three arguments and does not fit TryMode's one-argument pointer, so the same
// steps are repeated here.
platform::Result<int16_t> Services::TrySetVesaMode(int16_t width, int16_t height,
                                                   int16_t bitsPerPixel) {
  int16_t depth = 0;
  platform::Status status = RunQuietly([&] { depth = SetVesaMode(width, height, bitsPerPixel); });
  if (!status) return platform::Result<int16_t>::Failure(status.message());
  return depth;
}

// This and the fixed-size forms below differ only in the setter they name; refusal and restoring
// are left to TryMode.
platform::Result<int16_t> Services::TrySetMode320x200(int16_t bits) {
  return TryMode(&Services::SetMode320x200, bits);
}
platform::Result<int16_t> Services::TrySetMode320x240(int16_t bits) {
  return TryMode(&Services::SetMode320x240, bits);
}
platform::Result<int16_t> Services::TrySetMode320x400(int16_t bits) {
  return TryMode(&Services::SetMode320x400, bits);
}
platform::Result<int16_t> Services::TrySetMode320x480(int16_t bits) {
  return TryMode(&Services::SetMode320x480, bits);
}
platform::Result<int16_t> Services::TrySetMode400x300(int16_t bits) {
  return TryMode(&Services::SetMode400x300, bits);
}
platform::Result<int16_t> Services::TrySetMode512x384(int16_t bits) {
  return TryMode(&Services::SetMode512x384, bits);
}
platform::Result<int16_t> Services::TrySetMode640x350(int16_t bits) {
  return TryMode(&Services::SetMode640x350, bits);
}
platform::Result<int16_t> Services::TrySetMode640x400(int16_t bits) {
  return TryMode(&Services::SetMode640x400, bits);
}
platform::Result<int16_t> Services::TrySetMode640x480(int16_t bits) {
  return TryMode(&Services::SetMode640x480, bits);
}
platform::Result<int16_t> Services::TrySetMode800x600(int16_t bits) {
  return TryMode(&Services::SetMode800x600, bits);
}
platform::Result<int16_t> Services::TrySetMode1024x768(int16_t bits) {
  return TryMode(&Services::SetMode1024x768, bits);
}
platform::Result<int16_t> Services::TrySetMode1152x864(int16_t bits) {
  return TryMode(&Services::SetMode1152x864, bits);
}
platform::Result<int16_t> Services::TrySetMode1280x1024(int16_t bits) {
  return TryMode(&Services::SetMode1280x1024, bits);
}
platform::Result<int16_t> Services::TrySetMode1600x1200(int16_t bits) {
  return TryMode(&Services::SetMode1600x1200, bits);
}

platform::Result<std::string> Services::TryDescribeVesaMode(int16_t index) {
  std::string description;
  // The lambda runs before RunQuietly returns, so it can fill the local string by reference.
  platform::Status status = RunQuietly([&] { description = DescribeVesaMode(index); });
  if (!status) return platform::Result<std::string>::Failure(status.message());
  return description;
}

// Returns nothing when the file opens, otherwise the text to report. The handle is closed again at
// once, because the load that follows works from the file name.
std::optional<std::string> Services::CannotOpen(const std::string& fileName) {
  DosRequests dos(machine_, in_, out_);
  std::optional<uint16_t> handle = dos.OpenFile(fileName, kOpenForReading);
  // The error is read straight after the failed open, before another DOS request can replace it.
  if (!handle) return FailureOn(dos.lastError(), fileName);
  dos.CloseFile(*handle);
  return std::nullopt;
}

platform::Status Services::TryLoadPicture(const std::string& fileName, std::string* loadedAs,
                                          const std::function<void()>& load) {
  // Filled in before the open is tried, so the caller learns which name was used even when the
  // load fails. A null pointer means the caller does not want it.
  if (loadedAs) *loadedAs = fileName;
  // Tested ahead of RunQuietly, so a file that cannot be opened costs no copy of video memory.
  if (auto reason = CannotOpen(fileName)) return platform::Status::Failure(*reason);
  return RunQuietly(load);
}

platform::Status Services::TryLoadBmp(std::string_view fileName, int16_t x, int16_t y,
                                      std::string* loadedAs) {
  // An empty name counts as success: nothing is drawn and loadedAs is not written.
  if (fileName.empty()) return {};
  const std::string name = BmpFileName(fileName);
  return TryLoadPicture(name, loadedAs, [&] { LoadBmp(name, x, y); });
}

platform::Status Services::TryLoadPcx(std::string_view fileName, int16_t x, int16_t y,
                                      std::string* loadedAs) {
  // There is no early return for an empty name here; it goes through PcxFileName and the open test
  // like any other.
  const std::string name = PcxFileName(fileName);
  return TryLoadPicture(name, loadedAs, [&] { LoadPcx(name, x, y); });
}

platform::Status Services::TryLoadGif(std::string_view fileName, int16_t limitX, int16_t limitY,
                                      std::string* loadedAs) {
  const std::string name = GifFileName(fileName);
  return TryLoadPicture(name, loadedAs, [&] { LoadGif(name, limitX, limitY); });
}

platform::Status Services::TryLoadFont(std::string_view fileName) {
  const std::string name(fileName);
  // LoadFont itself accepts a file that is not there and stores an all-zero font, so this test is
  // what makes a missing file a failure.
  if (auto reason = CannotOpen(name)) return platform::Status::Failure(*reason);
  if (!LoadFont(name))
    return platform::Status::Failure("No extended memory to keep the font in: " + name);
  return {};
}

platform::Status Services::TrySaveScreenBmp(std::string_view fileName, std::string* savedAs) {
  std::string name;
  if (SaveScreenBmp(fileName, &name)) {
    if (savedAs) *savedAs = name;
    return {};
  }
  // The name is handed back on failure too, so a caller can show which file could not be written.
  if (savedAs) *savedAs = name;
  // With an empty name there is no file to report on, so dumpFailure_ is used only when there is a
  // name.
  if (name.empty()) return platform::Status::Failure("No file name for the screen dump");
  return platform::Status::Failure(FailureOn(dumpFailure_, name));
}

}  // namespace dravik13::gfx
