// New files under unpredictable temporary names, their replacement of older
// files, and the removal of temporary files at an interrupting signal.
#include "common/newfile.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <ctime>

#include "common/dirlock.h"

namespace lp {
namespace {

namespace fs = std::filesystem;

// The temporary files in existence, in a fixed table that a signal handler
// may read. A slot's path is written before it is marked used, and the mark
// is taken away before the path changes.
struct TempSlot {
  volatile std::sig_atomic_t used = 0;
  char path[4096] = {};
};
constexpr int kTempSlots = 32;
TempSlot temp_slots[kTempSlots];

constexpr int kInterrupts[] = {SIGINT, SIGTERM, SIGHUP};

extern "C" void on_interrupt(int sig) {
  // Only async-signal-safe calls: unlink and _exit.
  for (auto& t : temp_slots)
    if (t.used) ::unlink(t.path);
  release_lock_at_signal();
  ::_exit(128 + sig);
}

// The interrupting signals held back while a temporary file comes into
// existence or goes away together with its entry in the table, so that a
// signal finds either both or neither.
class HeldSignals {
 public:
  HeldSignals() {
    sigset_t s;
    sigemptyset(&s);
    for (int sig : kInterrupts) sigaddset(&s, sig);
    ::sigprocmask(SIG_BLOCK, &s, &old_);
  }
  ~HeldSignals() { ::sigprocmask(SIG_SETMASK, &old_, nullptr); }
  HeldSignals(const HeldSignals&) = delete;
  HeldSignals& operator=(const HeldSignals&) = delete;

 private:
  sigset_t old_;
};

// Enters a path in the table, as an absolute path (a program may change its
// directory); -1 when the table is full or the path too long.
int register_temp(const fs::path& temp) {
  const std::string& name = temp.native();
  char abs[sizeof(TempSlot::path)];
  std::size_t n = 0;
  if (name.empty() || name.front() != '/') {
    if (::getcwd(abs, sizeof abs) == nullptr) return -1;
    n = std::strlen(abs);
    if (n == 0 || abs[n - 1] != '/') {
      if (n + 1 >= sizeof abs) return -1;
      abs[n++] = '/';
    }
  }
  if (n + name.size() >= sizeof abs) return -1;
  std::memcpy(abs + n, name.data(), name.size());
  abs[n + name.size()] = '\0';
  for (auto& t : temp_slots) {
    if (t.used) continue;
    std::memcpy(t.path, abs, n + name.size() + 1);
    t.used = 1;
    return static_cast<int>(&t - temp_slots);
  }
  return -1;
}

void release_temp(int& slot) {
  if (slot >= 0 && slot < kTempSlots) temp_slots[slot].used = 0;
  slot = -1;
}

// Random capitals and digits: from the system's random source, or, should
// it fail, from the clock and the process number (the exclusive creation
// keeps even a guessed name safe; the randomness only keeps it unguessed).
std::string random_letters(int count) {
  static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  unsigned char bytes[32] = {};
  const auto want = static_cast<std::size_t>(count);
  if (::getrandom(bytes, want, GRND_NONBLOCK) != static_cast<ssize_t>(want)) {
    timespec ts{};
    ::clock_gettime(CLOCK_REALTIME, &ts);
    auto x = static_cast<unsigned long long>(ts.tv_nsec) ^
             (static_cast<unsigned long long>(::getpid()) << 32) ^
             static_cast<unsigned long long>(ts.tv_sec);
    for (std::size_t k = 0; k < want; ++k) {
      x = x * 6364136223846793005ULL + 1442695040888963407ULL;
      bytes[k] = static_cast<unsigned char>(x >> 56);
    }
  }
  std::string s;
  for (std::size_t k = 0; k < want; ++k) s += kAlphabet[bytes[k] % (sizeof kAlphabet - 1)];
  return s;
}

// Creates dir/prefix<random>suffix, new, exclusively, without following a
// link, registered at once; a name that exists is tried again with others.
int create_unique(const fs::path& dir, const std::string& prefix, int random,
                  std::string_view suffix, NewFile& f) {
  int err = EEXIST;
  for (int attempt = 0; attempt < 100 && err == EEXIST; ++attempt) {
    fs::path p = dir / (prefix + random_letters(random) + std::string(suffix));
    HeldSignals held;
    const int fd = ::open(p.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) {
      err = errno;
      continue;
    }
    f.fd = fd;
    f.temp = std::move(p);
    f.slot = register_temp(f.temp);
    return 0;
  }
  return err;
}

}  // namespace

int create_beside(const fs::path& target, NewFile& f) {
  f.target = target;
  return create_unique(target.parent_path(), target.filename().string() + ".tmp", 8, "", f);
}

int create_scratch(const fs::path& dir, std::string_view prefix, int random,
                   std::string_view suffix, NewFile& f) {
  f.target.clear();
  return create_unique(dir, std::string(prefix), random, suffix, f);
}

int write_bytes(NewFile& f, std::string_view bytes) {
  while (!bytes.empty()) {
    errno = 0;
    const ssize_t n = ::write(f.fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return errno != 0 ? errno : EIO;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return 0;
}

int close_file(NewFile& f) {
  int err = 0;
  if (f.fd >= 0) {
    errno = 0;
    if (::close(f.fd) != 0) err = errno != 0 ? errno : EIO;
    f.fd = -1;
  }
  return err;
}

int keep_file(NewFile& f) {
  int err = close_file(f);
  if (err == 0) {
    HeldSignals held;
    if (::rename(f.temp.c_str(), f.target.c_str()) == 0) {
      release_temp(f.slot);
      f.temp.clear();
      return 0;
    }
    err = errno;
  }
  discard_file(f);
  return err;
}

void discard_file(NewFile& f) {
  if (f.fd >= 0) ::close(f.fd);
  f.fd = -1;
  if (f.temp.empty()) return;
  HeldSignals held;
  ::unlink(f.temp.c_str());
  release_temp(f.slot);
  f.temp.clear();
}

bool target_holds(const NewFile& f, std::string_view bytes) {
  if (f.fd < 0 || f.target.empty()) return false;
  struct stat mine {};
  if (::fstat(f.fd, &mine) != 0) return false;
  // Not blocking on a FIFO under the target's name, nor following a link.
  const int fd = ::open(f.target.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st {};
  bool same = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_nlink == 1 &&
              st.st_uid == mine.st_uid && st.st_gid == mine.st_gid &&
              (st.st_mode & 07777) == (mine.st_mode & 07777) &&
              static_cast<std::uint64_t>(st.st_size) == bytes.size();
  char buffer[1 << 14];
  std::size_t at = 0;
  while (same && at < bytes.size()) {
    const ssize_t n =
        ::pread(fd, buffer, std::min(sizeof buffer, bytes.size() - at), static_cast<off_t>(at));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0 || std::memcmp(buffer, bytes.data() + at, static_cast<std::size_t>(n)) != 0)
      same = false;
    else
      at += static_cast<std::size_t>(n);
  }
  // One byte more would mean that the file grew while it was read.
  if (same && ::pread(fd, buffer, 1, static_cast<off_t>(at)) != 0) same = false;
  if (same && ::futimens(fd, nullptr) != 0) same = false;
  ::close(fd);
  return same;
}

int replace_file(const fs::path& target, std::string_view bytes) {
  if (const int refused = replace_refusal(target); refused != 0) return refused;
  NewFile f;
  if (const int err = create_beside(target, f); err != 0) return err;
  if (target_holds(f, bytes)) {
    discard_file(f);
    return 0;
  }
  if (const int err = write_bytes(f, bytes); err != 0) {
    discard_file(f);
    return err;
  }
  return keep_file(f);
}

int replace_refusal(const fs::path& target) {
  struct stat st {};
  // A link under the target's name is itself replaced, not written through.
  if (::lstat(target.c_str(), &st) != 0 || S_ISLNK(st.st_mode)) return 0;
  if (::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) == 0) return 0;
  return errno == EROFS ? EROFS : EACCES;
}

std::string write_cause(int err) {
  if (err == ENOSPC) return "the disk is full (no space left on the device)";
  if (err == EDQUOT) return "the disk quota is exhausted";
  return {};
}

std::string write_cause_ru(int err) {
  switch (err) {
    case ENOSPC:
      return "диск полон (на устройстве нет места)";
    case EDQUOT:
      return "дисковая квота исчерпана";
    case EFBIG:
      return "превышен предельный размер файла";
    case EACCES:
    case EPERM:
      return "нет права записи (файл или каталог защищён от записи)";
    case EROFS:
      return "файловая система только для чтения";
    default:
      return {};
  }
}

std::string with_cause_ru(std::string message, int err) {
  const std::string cause = write_cause_ru(err);
  if (!cause.empty()) message += ": " + cause;
  return message;
}

void catch_interrupts() {
  struct sigaction sa {};
  sa.sa_handler = on_interrupt;
  sigemptyset(&sa.sa_mask);
  for (int sig : kInterrupts) sigaddset(&sa.sa_mask, sig);
  for (int sig : kInterrupts) ::sigaction(sig, &sa, nullptr);
}

namespace {
// The handlers go in before anything else runs: from the program's
// pre-initialisation, ahead of every library's and every static object's
// start-up, so that no signal finds a program without them.
extern "C" void lp_catch_interrupts_first(int, char**, char**) {
  catch_interrupts();
  // A write beyond the file size limit fails (EFBIG) and is reported as the
  // file error it is, instead of the signal ending the program between a
  // temporary file and its rename.
  ::signal(SIGXFSZ, SIG_IGN);
}
[[gnu::used,
  gnu::section(".preinit_array")]] void (*const lp_preinit)(int, char**,
                                                            char**) = lp_catch_interrupts_first;
}  // namespace

}  // namespace lp
