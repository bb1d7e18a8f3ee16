#include "platform/scratch_files.h"

#include <unistd.h>

#include <atomic>
#include <climits>
#include <cstring>

namespace platform::scratch_files {
namespace {

// A slot is filled before it is marked used and unmarked before it is reused,
// so a handler that interrupts either step sees a whole name or none.
struct Slot {
  std::atomic<bool> used{false};
  char path[PATH_MAX] = {};
};

Slot slots[kSlots];

}  // namespace

void Add(const char* path) {
  if (std::strlen(path) >= PATH_MAX) return;
  for (Slot& slot : slots) {
    if (slot.used.load()) continue;
    std::strcpy(slot.path, path);
    slot.used.store(true);
    return;
  }
}

void Remove(const char* path) {
  for (Slot& slot : slots)
    if (slot.used.load() && std::strcmp(slot.path, path) == 0) slot.used.store(false);
}

void RemoveAllNow() {
  for (Slot& slot : slots)
    if (slot.used.load()) ::unlink(slot.path);
}

}  // namespace platform::scratch_files
