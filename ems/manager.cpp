#include "ems/manager.h"

#include <array>
#include <cstring>
#include <optional>
#include <string>

#include "platform/machine.h"
#include "platform/program_end.h"

namespace dravik13::ems {

namespace {

constexpr uint8_t kEmsVector = 0x67;
constexpr uint8_t kDosVector = 0x21;
constexpr uint8_t kVideoVector = 0x10;

// Driver functions (AX with AL = 0 unless a request says otherwise).
constexpr uint16_t kGetPageFrame = 0x4100;
constexpr uint16_t kGetPageCounts = 0x4200;
constexpr uint16_t kAllocatePages = 0x4300;
constexpr uint16_t kMapPage = 0x4400;
constexpr uint16_t kReleasePages = 0x4500;
constexpr uint16_t kGetVersion = 0x4600;
constexpr uint16_t kSavePageMap = 0x4700;
constexpr uint16_t kRestorePageMap = 0x4800;
constexpr uint16_t kGetMappableArray = 0x5800;
constexpr uint16_t kGetMappableCount = 0x5801;

constexpr uint8_t kStatusOutOfPages = 0x87;

constexpr std::string_view kCriticalError = "EMM:Critical Error";
constexpr std::string_view kOutOfMemory = "Error:Out of expanded memory";

// The name field of the device-driver header that owns interrupt 67h.
constexpr uint16_t kDeviceNameOffset = 0x000A;
constexpr std::string_view kDriverName = "EMMXXXX0";

// The digits of a version byte read as a number, the way a BASIC VAL reads
// "4.0": a high nibble that is no decimal digit reads as 0, a low one ends the
// number after the point.
float VersionFromBcd(uint8_t version) {
  int major = version >> 4, minor = version & 0x0F;
  if (major > 9) return 0.0f;
  if (minor > 9) return float(major);
  return float(major) + float(minor) / 10.0f;
}

// Prints a line at the text cursor through the BIOS teletype, ending the line.
void PrintLine(platform::Machine& machine, std::string_view text) {
  platform::RegisterRecord in, out;
  in.ds = in.es = platform::kKeepSegment;
  auto put = [&](char c) {
    in.ax = platform::Word(0x0E, uint8_t(c));
    in.bx = 0x0007;
    machine.Interrupt(kVideoVector, in, out);
  };
  for (char c : text) put(c);
  put('\r');
  put('\n');
}

void SetTextMode(platform::Machine& machine) {
  platform::RegisterRecord in, out;
  in.ds = in.es = platform::kKeepSegment;
  in.ax = 0x0003;
  machine.Interrupt(kVideoVector, in, out);
}

}  // namespace

Manager::Manager(platform::Machine& machine) : machine_(machine) {}

int16_t Manager::EmsPresent() {
  in_.ax = 0x3567;
  machine_.Interrupt(kDosVector, in_, out_);
  std::array<char, 8> name{};
  machine_.memory().Read(platform::FarPtr{out_.es, kDeviceNameOffset}, name.data(), name.size());
  return std::string_view(name.data(), name.size()) == kDriverName ? -1 : 0;
}

uint16_t Manager::EmsPageFrame() {
  in_.ax = kGetPageFrame;
  CallDriver();
  FailUnlessAxIsZero();
  return out_.bx;
}

int16_t Manager::EmsMappableCount() {
  in_.ax = kGetMappableCount;
  CallDriver();
  FailUnlessAhIsZero();
  return int16_t(out_.cx);
}

void Manager::EmsGetMappableArray(uint16_t offset, uint16_t segment) {
  in_.ax = kGetMappableArray;
  in_.es = segment;
  in_.di = offset;
  CallDriver();
  FailUnlessAxIsZero();
}

uint16_t Manager::EmsAllocate(uint32_t byteCount) {
  if (std::optional<std::string_view> refusal = AllocatePages(byteCount)) {
    if (shutdown_) shutdown_();
    EndWith(*refusal);
  }
  return out_.dx;
}

platform::Result<uint16_t> Manager::TryEmsAllocate(uint32_t byteCount) {
  if (std::optional<std::string_view> refusal = AllocatePages(byteCount))
    return platform::Result<uint16_t>::Failure(std::string(*refusal));
  return out_.dx;
}

std::optional<std::string_view> Manager::AllocatePages(uint32_t byteCount) {
  // An exact multiple of a page still gets one page more.
  uint32_t pages = byteCount / kPageBytes + 1;
  // More pages than the request can name: more than any driver has.
  if (pages > 0xFFFF) return kOutOfMemory;
  in_.ax = kAllocatePages;
  in_.bx = uint16_t(pages);
  CallDriver();
  if (Status() == kStatusOutOfPages) return kOutOfMemory;
  // Any other refusal is as fatal as every other failed request: a caller
  // handed a handle must be able to rely on it.
  if (Status() != 0) return kCriticalError;
  return std::nullopt;
}

void Manager::EmsRelease(uint16_t handle) {
  if (!TryEmsRelease(handle)) EmsFail();
}

platform::Status Manager::TryEmsRelease(uint16_t handle) {
  in_.ax = kReleasePages;
  in_.dx = handle;
  CallDriver();
  if (out_.ax != 0) return platform::Status::Failure(std::string(kCriticalError));
  return {};
}

void Manager::EmsMapPage(uint16_t handle, uint16_t physicalPage, uint16_t logicalPage) {
  // The physical page travels in AL only; a larger number must not spill into
  // the function code.
  in_.ax = uint16_t(kMapPage | platform::Low(physicalPage));
  in_.bx = logicalPage;
  in_.dx = handle;
  CallDriver();
  FailUnlessAhIsZero();
}

float Manager::EmsVersion() {
  in_.ax = kGetVersion;
  CallDriver();
  FailUnlessAhIsZero();
  return VersionFromBcd(platform::Low(out_.ax));
}

uint16_t Manager::EmsTotalPages() {
  in_.ax = kGetPageCounts;
  CallDriver();
  FailUnlessAxIsZero();
  return out_.dx;
}

uint16_t Manager::EmsFreePages() {
  in_.ax = kGetPageCounts;
  CallDriver();
  FailUnlessAxIsZero();
  return out_.bx;
}

void Manager::EmsSavePageMap(uint16_t handle) {
  in_.ax = kSavePageMap;
  in_.dx = handle;
  CallDriver();
  FailUnlessAhIsZero();
}

void Manager::EmsRestorePageMap(uint16_t handle) {
  in_.ax = kRestorePageMap;
  in_.dx = handle;
  CallDriver();
  FailUnlessAhIsZero();
}

void Manager::EmsFail() {
  if (shutdown_) shutdown_();
  EndWith(kCriticalError);
}

void Manager::CallDriver() { machine_.Interrupt(kEmsVector, in_, out_); }

void Manager::FailUnlessAxIsZero() {
  if (out_.ax != 0) EmsFail();
}

void Manager::FailUnlessAhIsZero() {
  if (Status() != 0) EmsFail();
}

void Manager::EndWith(std::string_view message) {
  if (!shutdown_) SetTextMode(machine_);
  PrintLine(machine_, message);
  throw platform::ProgramEnd(platform::kExitFatal);
}

}  // namespace dravik13::ems
