#pragma once

// Every firmware, driver and port request a machine is asked, in order, as
// lines of text, for tests that run the same work two ways and compare.

#include <algorithm>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "platform/machine.h"

namespace dravik13::d13_testing {

inline std::string RegistersText(const platform::Cpu& in) {
  std::ostringstream text;
  text << std::hex << "ax=" << in.eax << " bx=" << in.ebx << " cx=" << in.ecx << " dx=" << in.edx
       << " si=" << in.esi << " di=" << in.edi << " bp=" << in.ebp << " ds=" << in.ds
       << " es=" << in.es;
  return text.str();
}

// Records into `log` from construction to destruction.
class RequestLog {
 public:
  RequestLog(platform::Machine& machine, std::vector<std::string>& log) : machine_(machine) {
    machine.SetInterruptObserver([&log](uint8_t vector, const platform::Cpu& in) {
      log.push_back("int " + std::to_string(vector) + " " + RegistersText(in));
    });
    machine.SetFarCallObserver([&log](platform::FarPtr entry, const platform::Cpu& in) {
      log.push_back("call " + std::to_string(entry.Linear()) + " " + RegistersText(in));
    });
    machine.SetPortObserver([&log](uint16_t port, bool write, uint8_t value) {
      log.push_back((write ? "out " : "in ") + std::to_string(port) + " " + std::to_string(value));
    });
  }
  ~RequestLog() {
    machine_.SetInterruptObserver(nullptr);
    machine_.SetFarCallObserver(nullptr);
    machine_.SetPortObserver(nullptr);
  }
  RequestLog(const RequestLog&) = delete;
  RequestLog& operator=(const RequestLog&) = delete;

 private:
  platform::Machine& machine_;
};

// Where two logs part, for a failure's message.
inline std::string FirstDifference(const std::vector<std::string>& fast,
                                   const std::vector<std::string>& plain) {
  for (size_t i = 0; i < std::max(fast.size(), plain.size()); ++i) {
    const std::string a = i < fast.size() ? fast[i] : "(none)";
    const std::string b = i < plain.size() ? plain[i] : "(none)";
    if (a != b) return "request " + std::to_string(i) + ": fast " + a + ", reference " + b;
  }
  return "none";
}

// Where two byte images part.
inline std::string FirstDifference(const std::vector<uint8_t>& fast,
                                   const std::vector<uint8_t>& plain) {
  for (size_t i = 0; i < std::min(fast.size(), plain.size()); ++i)
    if (fast[i] != plain[i])
      return "byte " + std::to_string(i) + ": fast " + std::to_string(fast[i]) + ", reference " +
             std::to_string(plain[i]);
  return "lengths " + std::to_string(fast.size()) + " and " + std::to_string(plain.size());
}

}  // namespace dravik13::d13_testing
