#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/drivers/dos_config.h"
#include "platform/drivers/ems_config.h"
#include "platform/drivers/xms_config.h"
#include "platform/far_ptr.h"
#include "platform/memory.h"
#include "platform/registers.h"
#include "platform/rescue_copy.h"
#include "platform/video_card/video_card_config.h"

namespace dravik13::platform {

// The devices and drivers are the machine's own, and so is the host behind
// it (host.h): code that talks to one includes its header.
class BiosClock;
class Dos;
class Host;
class EmsDriver;
class Keyboard;
class MouseDriver;
class VideoCard;
class XmsDriver;

struct MachineConfig {
  VideoCardConfig video;
  DosConfig dos;
  EmsConfig ems;
  XmsConfig xms;
  // The host folder for rescue copies (KeepRescueCopy); empty: none.
  std::filesystem::path rescueFolder;
  // The host folder of replaced pictures (KeepHistoryCopy); empty: none.
  std::filesystem::path historyFolder;
};

// The virtual PC: memory, the interrupt vector table, ports, and the devices and
// drivers behind them. One object owns all of it, so a test builds a fresh PC
// with another configuration in one line.
class Machine {
 public:
  using Service = std::function<void(Cpu&)>;
  using Observer = std::function<void(uint8_t vector, const Cpu& in)>;

  explicit Machine(MachineConfig config = {}, Host* host = nullptr);
  ~Machine();
  Machine(const Machine&) = delete;
  Machine& operator=(const Machine&) = delete;

  // Software interrupt n through the vector table. A vector that leads to no
  // installed service changes nothing: out receives in.
  void Interrupt(uint8_t vector, const RegisterRecord& in, RegisterRecord& out);
  void Interrupt(uint8_t vector, Cpu& cpu);
  // A far call to an entry point (the XMS driver, a callback entry).
  void FarCall(FarPtr entry, Cpu& cpu);
  uint8_t In(uint16_t port);
  void Out(uint16_t port, uint8_t value);

  // For devices: a service reached through interrupt vector n at address `at`.
  void InstallInterrupt(uint8_t vector, FarPtr at, Service service);
  // A service reached by a far call at `at` (a driver's entry point).
  void InstallEntry(FarPtr at, Service service);
  // A far address that calls `service` when called: how a program hands a
  // driver a handler to call back.
  FarPtr AddCallback(Service service);
  void RemoveCallback(FarPtr entry);
  void InstallPort(uint16_t port, std::function<uint8_t()> in, std::function<void(uint8_t)> out);
  FarPtr InterruptVector(uint8_t vector) const;

  // Tests watch every request made of a driver.
  void SetInterruptObserver(Observer observer) { interruptObserver_ = std::move(observer); }
  void SetFarCallObserver(std::function<void(FarPtr, const Cpu&)> observer) {
    farCallObserver_ = std::move(observer);
  }
  // Every port read (with the value it gave) and write (with the value written).
  using PortObserver = std::function<void(uint16_t port, bool write, uint8_t value)>;
  void SetPortObserver(PortObserver observer) { portObserver_ = std::move(observer); }

  Memory& memory() { return memory_; }
  const Memory& memory() const { return memory_; }
  VideoCard& video() { return *video_; }
  const VideoCard& video() const { return *video_; }
  Keyboard& keyboard() { return *keyboard_; }
  BiosClock& clock() { return *clock_; }
  MouseDriver& mouse() { return *mouse_; }
  Dos& dos() { return *dos_; }
  EmsDriver& ems() { return *ems_; }
  XmsDriver& xms() { return *xms_; }
  Host& host() { return *host_; }
  // The host, whose clock (when it has one) then times the retrace and the
  // BIOS tick; without one, time is counted in keyboard polls.
  void SetHost(Host* host);

  // The program looks at the keyboard: counted time moves on by one poll
  // (a tick and a frame), and the host gets its chance.
  void KeyboardPolled();

  // A request from outside to leave (window closed, SIGINT, SIGTERM). The
  // program polls it and leaves the way its own exit command does.
  void RequestQuit() { quitRequested_ = true; }
  bool QuitRequested() const { return quitRequested_; }
  void ClearQuitRequest() { quitRequested_ = false; }

  // The last way to keep a user's work when a program cannot write its own
  // file: a new file in the host's folder for rescue copies, outside DOS's
  // drives (rescue_copies.h), named `stem` and the date and time.
  RescueCopy KeepRescueCopy(std::string_view stem, std::string_view extension,
                            std::string_view bytes) const;
  // A picture the program is about to replace in its working folder, kept
  // in the host's history folder with that folder noted (picture_history.h);
  // nothing when the machine has no history folder.
  std::optional<RescueCopy> KeepHistoryCopy(std::string_view stem, std::string_view extension,
                                            std::string_view bytes) const;

  // What the program is showing, in a few words, for the window's title; the
  // machine keeps the last one given, so a host without a title (or a test)
  // can read it.
  void SetTitle(std::string_view title);
  const std::string& title() const { return title_; }

 private:
  Memory memory_;
  Host* host_;
  std::unordered_map<uint32_t, Service> services_;  // by linear entry address
  struct VectorCache {
    uint32_t linear = ~0u;  // where the vector pointed at the last call
    Service* service = nullptr;
  };
  std::array<VectorCache, 256> vectorCache_{};
  struct Port {
    uint16_t number;
    std::function<uint8_t()> in;
    std::function<void(uint8_t)> out;
  };
  // A handful (the colour table's and the status port): a look along them
  // costs less than a hash at every one of a palette's 768 writes.
  std::vector<Port> ports_;
  // The port found last: a palette is one port written 768 times in a row.
  mutable const Port* lastPort_ = nullptr;
  const Port* FindPort(uint16_t number) const;
  void FollowHostClock();
  Observer interruptObserver_;
  std::function<void(FarPtr, const Cpu&)> farCallObserver_;
  PortObserver portObserver_;
  uint16_t nextCallbackOffset_ = 0;
  uint16_t programDs_ = 0, programEs_ = 0;
  bool quitRequested_ = false;
  std::filesystem::path rescueFolder_;
  std::filesystem::path historyFolder_;
  std::string title_;

  std::unique_ptr<VideoCard> video_;
  std::unique_ptr<Keyboard> keyboard_;
  std::unique_ptr<BiosClock> clock_;
  std::unique_ptr<MouseDriver> mouse_;
  std::unique_ptr<Dos> dos_;
  std::unique_ptr<EmsDriver> ems_;
  std::unique_ptr<XmsDriver> xms_;
};

}  // namespace dravik13::platform
