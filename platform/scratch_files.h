#pragma once

namespace platform {

// The files the machine has made on the host for its own use and not yet
// given a name the user sees: the copies of files being rewritten and DOS's
// temporary files. They are listed where a signal handler can reach them, so
// a process ended from a handler (see quit_signal.h) still takes them away.
//
// Up to kSlots files at once; more are made as usual but not listed.
namespace scratch_files {

constexpr int kSlots = 32;

void Add(const char* path);
void Remove(const char* path);
// Unlinks every listed file. Safe in a signal handler: unlink() only.
void RemoveAllNow();

}  // namespace scratch_files
}  // namespace platform
