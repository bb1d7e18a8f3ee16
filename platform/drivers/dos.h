#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace platform {

class Machine;

struct DosConfig {
  std::filesystem::path currentDirectory = ".";
  std::filesystem::path driveC;         // the host folder that is drive C:
  std::vector<std::string> arguments;  // the program's arguments, for the command tail
};

// DOS (interrupt 21h): files on the host, memory, vectors, the command tail.
class Dos {
 public:
  explicit Dos(const DosConfig& config) : config_(config) {}
  void Attach(Machine& machine) { machine_ = &machine; }

 private:
  DosConfig config_;
  Machine* machine_ = nullptr;
};

}  // namespace platform
