// The lock on the package files of the current directory.
//
// The programs of the package talk to each other through files of fixed
// names in the current directory (LPTEMP.DAT, BASIS.DAT, LPOUT.DAT, the
// model file, INP.LOG, ...), so two runs there at once would read each
// other's files. Every program therefore holds an exclusive advisory lock
// (flock) on the lock file LPPACK.LCK of the directory from before it reads
// or writes the first of these files to its end.
//
// The lock file exists only while a run holds it: the holder writes its
// process id into it and removes it at its end (also at SIGINT, SIGTERM and
// SIGHUP), while it still holds the lock. A run killed outright leaves the
// file behind, but not the lock, which the system releases with the
// process; the next run takes the old file over. A run that has waited for
// the lock checks that the file it holds is still the one under the name
// (the one before it may have removed it meanwhile) and otherwise tries
// again, so that two runs never hold two files of the same name.
#pragma once

#include <string>

namespace lp {

inline constexpr const char* kLockFileName = "LPPACK.LCK";

enum class LockResult {
  held,       // the lock is held until the process ends
  timed_out,  // another run held it for the whole of the wait allowed
  no_lock,    // the directory allows no lock file: nothing can be written there
};

// Takes the lock of the current directory. When another run holds it, says
// once on the file descriptor `err_fd` (standard error; nothing when it is
// -1) that `program` waits for that run, with its process id, and waits:
// without a bound when max_seconds is negative, else at most that long.
// `utf8` tells the character set of the message (else code page 866). A
// held lock is released when the process ends: exit, return from main, or
// one of the signals above (see release_lock_at_signal); a second call
// while it is held does nothing.
LockResult lock_directory(const char* program, double max_seconds, bool utf8, int err_fd);

// The message of a wait that came to its bound (UTF-8, without the program's name).
std::string lock_wait_gave_up(double max_seconds);

// Removes the lock file of a held lock: only async-signal-safe calls, for
// the signal handlers that end a run.
void release_lock_at_signal();

}  // namespace lp
