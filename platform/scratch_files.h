#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>

namespace dravik13::platform {

// The files the machine has made on the host for its own use and not yet
// given a name the user sees: the copies of files being rewritten and DOS's
// temporary files. They are listed where a signal handler can reach them, so
// a process ended from a handler (see quit_signal.h) still takes them away.
//
// Up to kSlots files at once; more are made as usual but not listed.
//
// A process that is killed outright takes nothing away. Once KeepRecordIn has
// named a folder of the program's own, every file listed is also written
// down in a record there, which the process holds locked while it runs and
// removes at its normal end. A later start finds the records no running
// process holds and removes the files they name that are still the very
// files listed (the same device, inode and time of making): a file is never
// removed for its name alone.
namespace scratch_files {

constexpr int kSlots = 32;

// Removes what earlier runs left, as their records in `folder` say (made when
// missing), and keeps this run's record there. Nothing for an empty folder.
void KeepRecordIn(const std::filesystem::path& folder);

// Creates the file `path` exclusively (O_CREAT | O_EXCL besides `flags`) and
// lists it. The attempt is written down before the file exists, so a run
// killed at any moment leaves its next start word of every file it made: one
// it was still making is known by being empty and no older than the attempt.
// The descriptor, or -1 with errno.
int CreateExclusive(const char* path, int flags, mode_t mode);
// As mkostemp: `pattern` ends in "XXXXXX", which becomes random letters and
// digits until a name is free; the file is made as CreateExclusive makes it.
int CreateUnique(std::string& pattern, int flags, mode_t mode = 0600);

// Lists a file made otherwise.
void Add(const char* path);
void Remove(const char* path);
// Unlinks every listed file, and this run's record. Safe in a signal handler:
// unlink() only.
void RemoveAllNow();

}  // namespace scratch_files
}  // namespace dravik13::platform
