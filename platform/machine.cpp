/*
 * Ties the emulated PC together: it owns memory and drivers, and routes interrupts, far calls and
 * port accesses to the handlers installed for them. Services are kept by linear address, so an
 * interrupt first reads its vector from emulated memory and then looks up what is installed there.
 * Keyboard polls move the clock and video on before the host hears of them, and the host in use
 * decides whether time follows the real clock or the polls.
 */
#include "platform/machine.h"

#include <cassert>

#include "platform/drivers/bios_clock.h"
#include "platform/drivers/dos.h"
#include "platform/drivers/ems_driver.h"
#include "platform/drivers/keyboard.h"
#include "platform/drivers/mouse_driver.h"
#include "platform/drivers/xms_driver.h"
#include "platform/host.h"
#include "platform/memory_map.h"
#include "platform/picture_history.h"
#include "platform/program_end.h"
#include "platform/rescue_copies.h"
#include "platform/video_card/video_card.h"

namespace dravik13::platform {

void NullHost::WaitForKey(Machine&) { throw ProgramEnd(kExitHost); }

namespace {

// The host of a machine given none. It keeps nothing, so every such machine
// can share it.
Host& NoHost() {
  static NullHost host;
  return host;
}

Cpu CpuFrom(const RegisterRecord& record, uint16_t ds, uint16_t es) {
  Cpu cpu;
  cpu.eax = record.ax;
  cpu.ebx = record.bx;
  cpu.ecx = record.cx;
  cpu.edx = record.dx;
  cpu.ebp = record.bp;
  cpu.esi = record.si;
  cpu.edi = record.di;
  cpu.flags = record.flags;
  cpu.ds = ds;
  cpu.es = es;
  return cpu;
}

RegisterRecord RecordFrom(const Cpu& cpu) {
  return RegisterRecord{cpu.ax(), cpu.bx(), cpu.cx(),  cpu.dx(), cpu.bp(),
                        cpu.si(), cpu.di(), cpu.flags, cpu.ds,   cpu.es};
}

}  // namespace

Machine::Machine(MachineConfig config, Host* host)
    : host_(host ? host : &NoHost()),
      rescueFolder_(config.rescueFolder),
      historyFolder_(config.historyFolder),
      video_(std::make_unique<VideoCard>(config.video)),
      keyboard_(std::make_unique<Keyboard>()),
      clock_(std::make_unique<BiosClock>()),
      mouse_(std::make_unique<MouseDriver>()),
      dos_(std::make_unique<Dos>(config.dos)),
      ems_(std::make_unique<EmsDriver>(config.ems)),
      xms_(std::make_unique<XmsDriver>(config.xms)) {
  // The BIOS ROM holds the interrupt entries and callbacks; nothing may write there.
  for (uint32_t linear = uint32_t(segments::kBios) << 4; linear < Memory::kSize;
       linear += Memory::kSlotSize)
    memory_.MapRom(Memory::SlotOf(linear));
  // Attaching waits until every driver has been built and the ROM is mapped, as each driver is
  // handed the whole machine.
  video_->Attach(*this);
  keyboard_->Attach(*this);
  clock_->Attach(*this);
  mouse_->Attach(*this);
  dos_->Attach(*this);
  ems_->Attach(*this);
  xms_->Attach(*this);
  FollowHostClock();
}

Machine::~Machine() = default;

// A host set later is given the title the program already chose, since SetTitle passes on changes
// only.
void Machine::SetHost(Host* host) {
  host_ = host ? host : &NoHost();
  if (!title_.empty()) host_->SetTitle(title_);
  FollowHostClock();
}

void Machine::FollowHostClock() {
  const double refreshHz = host_->DisplayRefreshHz();
  // A host without a refresh rate leaves the clock and video card as they are.
  if (refreshHz <= 0) return;
  clock_->FollowHostClock();
  video_->FollowHostRefresh(refreshHz);
}

void Machine::KeyboardPolled() {
  if (clock_->followsHostClock()) {
    clock_->Refresh();
  } else {
    // Without a host clock, time is counted in polls: each one advances the clock and begins a
    // frame, so the same polls give the same times.
    clock_->Advance();
    video_->BeginFrame();
  }
  host_->OnKeyboardPoll(*this);
}

void Machine::Interrupt(uint8_t vector, const RegisterRecord& in, RegisterRecord& out) {
  // A segment given here is remembered, and a later record holding kKeepSegment gets that value
  // again. Segments a service changes go into the out record but are not remembered.
  if (in.ds != kKeepSegment) programDs_ = in.ds;
  if (in.es != kKeepSegment) programEs_ = in.es;
  Cpu cpu = CpuFrom(in, programDs_, programEs_);
  Interrupt(vector, cpu);
  out = RecordFrom(cpu);
}

void Machine::Interrupt(uint8_t vector, Cpu& cpu) {
  if (interruptObserver_) interruptObserver_(vector, cpu);
  // The vector is read at every call, as a program may have pointed it
  // elsewhere; what lies behind an entry is remembered until the services
  // change.
  const uint32_t linear = InterruptVector(vector).Linear();
  VectorCache& cached = vectorCache_[vector];
  if (cached.linear != linear) {
    auto service = services_.find(linear);
    // A vector with no service is cached too, as null, so calling it again does nothing without
    // another search. The pointer leads into services_, which is why every change there must empty
    // the cache.
    cached = {linear, service != services_.end() ? &service->second : nullptr};
  }
  if (cached.service) (*cached.service)(cpu);
}

void Machine::FarCall(FarPtr entry, Cpu& cpu) {
  if (farCallObserver_) farCallObserver_(entry, cpu);
  auto service = services_.find(entry.Linear());
  if (service != services_.end()) service->second(cpu);
}

const Machine::Port* Machine::FindPort(uint16_t number) const {
  // Programs tend to poll one port in a row, so the last one found is tried before the list is
  // searched.
  if (lastPort_ && lastPort_->number == number) return lastPort_;
  for (const Port& port : ports_)
    if (port.number == number) return lastPort_ = &port;
  return nullptr;
}

uint8_t Machine::In(uint16_t port) {
  const Port* handlers = FindPort(port);
  // A port without a read handler gives FFh. The observer sees a read after its value is known,
  // but a write before the handler acts on it.
  const uint8_t value = handlers && handlers->in ? handlers->in() : 0xFF;
  if (portObserver_) portObserver_(port, false, value);
  return value;
}

void Machine::Out(uint16_t port, uint8_t value) {
  if (portObserver_) portObserver_(port, true, value);
  const Port* handlers = FindPort(port);
  if (handlers && handlers->out) handlers->out(value);
}

FarPtr Machine::InterruptVector(uint8_t vector) const {
  // Each vector takes four bytes at segment 0, offset in the low word and segment in the high one:
  // vector 16h is read from 0000:0058.
  const uint32_t entry = memory_.Read32(FarPtr{0, uint16_t(vector * 4)});
  return FarPtr{uint16_t(entry >> 16), uint16_t(entry)};
}

// The address is written into emulated memory as well, where a program can read it, save it and
// point the vector elsewhere. The service stays reachable at its own address, so a program's
// handler can still pass calls on to it.
void Machine::InstallInterrupt(uint8_t vector, FarPtr at, Service service) {
  FarPtr slot{0, uint16_t(vector * 4)};
  memory_.Write16(slot, at.offset);
  memory_.Write16(slot + 2, at.segment);
  InstallEntry(at, std::move(service));
}

void Machine::InstallEntry(FarPtr at, Service service) {
  // Different segment and offset pairs can name one entry: F000:0100 and F010:0000 are both linear
  // F0100h and reach the same service.
  services_[at.Linear()] = std::move(service);
  vectorCache_.fill({});
}

FarPtr Machine::AddCallback(Service service) {
  FarPtr entry{segments::kBios, uint16_t(kCallbackFirstOffset + nextCallbackOffset_)};
  // Entries lie four bytes apart. RemoveCallback does not turn the counter back, so a removed
  // entry's address is not handed to the next callback.
  nextCallbackOffset_ = uint16_t(nextCallbackOffset_ + 4);
  assert(nextCallbackOffset_ != 0 && "callback area exhausted");
  InstallEntry(entry, std::move(service));
  return entry;
}

void Machine::RemoveCallback(FarPtr entry) {
  services_.erase(entry.Linear());
  vectorCache_.fill({});
}

void Machine::InstallPort(uint16_t port, std::function<uint8_t()> in,
                          std::function<void(uint8_t)> out) {
  for (Port& installed : ports_)
    if (installed.number == port) {
      // Installing a port again replaces both handlers in place, so an empty one clears what was
      // there, and lastPort_ still points at the right entry.
      installed.in = std::move(in);
      installed.out = std::move(out);
      return;
    }
  ports_.push_back({port, std::move(in), std::move(out)});
  lastPort_ = nullptr;  // the list may have moved
}

RescueCopy Machine::KeepRescueCopy(std::string_view stem, std::string_view extension,
                                   std::string_view bytes) const {
  return platform::KeepRescueCopy(rescueFolder_, stem, extension, bytes, std::time(nullptr));
}

std::optional<RescueCopy> Machine::KeepHistoryCopy(std::string_view stem,
                                                   std::string_view extension,
                                                   std::string_view bytes) const {
  // An empty history folder turns the history off, and the caller gets nothing back instead of an
  // error.
  if (historyFolder_.empty()) return std::nullopt;
  return KeepInHistory(historyFolder_, stem, extension, bytes, dos_->workingFolder(),
                       std::time(nullptr));
}

void Machine::SetTitle(std::string_view title) {
  if (title == title_) return;
  title_ = title;
  host_->SetTitle(title_);
}

}  // namespace dravik13::platform
