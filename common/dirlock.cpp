// The lock on the package files of the current directory.
#include "common/dirlock.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "common/cp866.h"

namespace lp {
namespace {

// The held lock, as a signal handler may read it: the absolute path of the
// lock file is written before the mark is set.
volatile std::sig_atomic_t held = 0;
int held_fd = -1;
char held_path[4096];

void release_at_exit() {
  if (!held) return;
  held = 0;
  ::unlink(held_path);
  ::close(held_fd);
}

extern "C" void end_at_signal(int sig) {
  release_lock_at_signal();
  ::_exit(128 + sig);
}

// A run interrupted before the programs' own handlers are in place (they
// remove the lock file as well) still removes it. A signal that is ignored
// stays ignored, a handler already there stays.
void catch_signals_while_held() {
  for (int sig : {SIGINT, SIGTERM, SIGHUP}) {
    struct sigaction old {};
    if (::sigaction(sig, nullptr, &old) != 0 || old.sa_handler != SIG_DFL) continue;
    struct sigaction sa {};
    sa.sa_handler = end_at_signal;
    sigemptyset(&sa.sa_mask);
    for (int s : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&sa.sa_mask, s);
    ::sigaction(sig, &sa, nullptr);
  }
}

void sleep_ms(long ms) {
  timespec t{ms / 1000, (ms % 1000) * 1000000L};
  while (::nanosleep(&t, &t) != 0 && errno == EINTR) {
  }
}

// The process id the holder wrote into the lock file, or 0. A holder writes
// it just after it takes the lock, so an empty file or the id of a process
// that is gone (left by a run killed outright) is read again for a moment.
long holder_pid(int fd) {
  long pid = 0;
  for (int tries = 0; tries < 50; ++tries) {
    char buf[24];
    const ssize_t n = ::pread(fd, buf, sizeof buf - 1, 0);
    pid = 0;
    for (ssize_t k = 0; k < n && buf[k] >= '0' && buf[k] <= '9' && pid < 100000000; ++k)
      pid = pid * 10 + (buf[k] - '0');
    if (pid > 0 && (::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM)) return pid;
    sleep_ms(2);
  }
  return pid;
}

void tell_waiting(const char* program, long pid, bool utf8, int err_fd) {
  if (err_fd < 0) return;
  std::string text = std::string(program) +
                     ": ждет конца другого прогона пакета в этом каталоге (процесс " +
                     (pid > 0 ? std::to_string(pid) : std::string("не известен")) + ")\n";
  if (!utf8) text = to_cp866(text);
  for (std::size_t done = 0; done < text.size();) {
    const ssize_t n = ::write(err_fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
}

// Opens the lock file, made when missing; read-only where the directory or
// the file allows no more (a lock needs no write). -1 when there is none to
// lock: no lock file can be made, or the name is not a regular file (a
// link is not followed).
int open_lock_file(bool& writable) {
  constexpr int kFlags = O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK;
  writable = true;
  int fd = ::open(kLockFileName, O_RDWR | O_CREAT | kFlags, 0666);
  if (fd < 0 && (errno == EACCES || errno == EROFS || errno == EPERM)) {
    writable = false;
    fd = ::open(kLockFileName, O_RDONLY | kFlags);
  }
  if (fd < 0) return -1;
  if (fd <= 2) {
    // Standard input, output or error was closed: the lock file must not
    // take its place, where the console would read or write it.
    const int high = ::fcntl(fd, F_DUPFD_CLOEXEC, 3);
    ::close(fd);
    if (high < 0) return -1;
    fd = high;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// True when the open lock file is still the file under its name.
bool still_named(int fd) {
  struct stat a {
  }, b{};
  return ::fstat(fd, &a) == 0 && ::lstat(kLockFileName, &b) == 0 && a.st_dev == b.st_dev &&
         a.st_ino == b.st_ino;
}

enum class Wait { taken, timed_out, failed };

// Waits for the lock of an open lock file, polling when the wait has a bound.
Wait wait_for_lock(int fd, double max_seconds, std::chrono::steady_clock::time_point start) {
  if (max_seconds < 0) {
    for (;;) {
      if (::flock(fd, LOCK_EX) == 0) return Wait::taken;
      if (errno != EINTR) return Wait::failed;
    }
  }
  const auto bound = start + std::chrono::duration<double>(max_seconds);
  for (;;) {
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return Wait::taken;
    if (errno != EWOULDBLOCK && errno != EINTR) return Wait::failed;
    if (std::chrono::steady_clock::now() >= bound) return Wait::timed_out;
    sleep_ms(10);
  }
}

// Marks the lock held and writes this process's id into the lock file.
void hold(int fd, bool writable) {
  char cwd[sizeof held_path];
  std::size_t n = 0;
  if (::getcwd(cwd, sizeof cwd) != nullptr) n = std::strlen(cwd);
  const std::size_t name = std::strlen(kLockFileName);
  if (n > 0 && n + 1 + name < sizeof held_path) {
    std::memcpy(held_path, cwd, n);
    if (held_path[n - 1] != '/') held_path[n++] = '/';
    std::memcpy(held_path + n, kLockFileName, name + 1);
  } else {
    // Too long a path to remember: the file stays at the end (the lock does not).
    held_path[0] = '\0';
  }
  held_fd = fd;
  held = 1;
  if (writable) {
    // The id over what a run killed outright left, and the rest cut off.
    // Not cut to nothing first: ext4 writes a file out at its close after
    // such a cut (milliseconds of a run's end), though this one is removed.
    const std::string pid = std::to_string(::getpid()) + "\n";
    struct stat st {};
    const auto n = static_cast<off_t>(pid.size());
    if (::pwrite(fd, pid.data(), pid.size(), 0) == static_cast<ssize_t>(n) &&
        ::fstat(fd, &st) == 0 && st.st_size > n && ::ftruncate(fd, n) != 0) {
      // An id with stale digits after it: a waiter names a process that
      // is gone or none, and still waits as it should.
    }
  }
}

}  // namespace

void release_lock_at_signal() {
  if (held && held_path[0] != '\0') ::unlink(held_path);
  held = 0;
}

LockResult lock_directory(const char* program, double max_seconds, bool utf8, int err_fd) {
  if (held) return LockResult::held;
  static bool at_exit = false;
  if (!at_exit) {
    at_exit = true;
    std::atexit(release_at_exit);
  }
  catch_signals_while_held();
  const auto start = std::chrono::steady_clock::now();
  bool told = false;
  for (;;) {
    bool writable = true;
    const int fd = open_lock_file(writable);
    if (fd < 0) return LockResult::no_lock;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
      if (errno != EWOULDBLOCK && errno != EINTR) {
        // No locks on this file system: the run goes on as without one.
        ::close(fd);
        return LockResult::no_lock;
      }
      if (!told) tell_waiting(program, holder_pid(fd), utf8, err_fd);
      told = true;
      const Wait w = wait_for_lock(fd, max_seconds, start);
      if (w != Wait::taken) {
        ::close(fd);
        return w == Wait::timed_out ? LockResult::timed_out : LockResult::no_lock;
      }
    }
    // The run before may have removed the file while this one waited for
    // it: then the lock holds nothing, and another file is tried.
    if (still_named(fd)) {
      hold(fd, writable);
      return LockResult::held;
    }
    ::close(fd);
  }
}

std::string lock_wait_gave_up(double max_seconds) {
  char secs[32];
  std::snprintf(secs, sizeof secs, "%g", max_seconds);
  return std::string("другой прогон пакета в этом каталоге не закончился за ") + secs +
         " с: ожидание прекращено";
}

}  // namespace lp
