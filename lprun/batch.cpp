// Batches of lprun.
//
// Every input is solved by a run of lprun of its own, a child process
// with --dir SUBDIRECTORY and the batch's other options, so that each run
// keeps its own files and its own state. The child's
// standard error goes into an anonymous file that the batch shows line by
// line as it grows, each line marked with the run's directory; the child
// tells what it came to (model, outcome, objective, iterations) in one
// line written to the descriptor named by LPRUN_RESULT_FD.
//
// The runs are started by --jobs starter processes, forked from the batch
// once, each of which takes the next input not yet taken (a counter in
// memory shared with the batch), forks its run (the child runs lprun's
// command line itself, without an exec) and waits for it, and goes on to
// the next: the forks, most of what starting a run costs, are spread
// over the starters instead of following one another in the batch. A
// starter tells the batch each run it starts (handing over the run's two
// anonymous files) and each run's end, in order, over a socket of its own.
// Signals: SIGINT, SIGTERM and SIGHUP are taken by the batch (a signalfd)
// and by each starter (sigwaitinfo) and handed on to the runs still going,
// which end as a run of their own ends at them; no run is started after
// one.
#include "lprun/batch.h"

#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <poll.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/signalfd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <new>
#include <ostream>
#include <set>
#include <system_error>

#include "common/cp866.h"
#include "lprun/solution.h"

namespace lp::lprun {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr const char* kFactsVariable = "LPRUN_RESULT_FD";
constexpr const char* kFactsMark = "LPRUN-FACTS";

// One input of the batch and its run.
struct BatchRun {
  std::string input, directory;
  enum class State { waiting, running, done } state = State::waiting;
  pid_t pid = -1;
  int err_fd = -1, facts_fd = -1;  // the run's standard error and its facts
  off_t err_shown = 0;             // how much of its standard error is shown
  Clock::time_point start;
  double seconds = 0.0;
  int status = 0;
  bool signalled = false;  // ended by a signal, or by its own handler of one
  bool facts_known = false;
  RunFacts facts;
};

// What a starter tells the batch, a message each: a run started (its two
// anonymous files attached), a run ended, a run that could not be started.
struct StarterNote {
  enum Kind : std::int32_t { started, ended, not_started };
  Kind kind = started;
  std::uint32_t index = 0;  // the run's place among the inputs
  pid_t pid = -1;           // started
  std::int32_t wait_status = 0;  // ended
  std::int32_t error = 0;        // not_started: the errno
  double seconds = 0.0;          // ended: from the fork to the run's end
};

// Shared by the batch and its starters: the next input to take, and
// whether to start no more runs.
struct StartQueue {
  std::atomic<std::uint32_t> next{0};
  std::atomic<int> stop{0};
};

// What the child of a starter needs to become its run.
struct RunChild {
  RunCommand run = nullptr;
  std::string charset;  // the runs' LP_CONSOLE_CHARSET: the batch's own
  int null_fd = -1;     // /dev/null
  int socket = -1;      // the starter's socket, not the run's
  StartQueue* queue = nullptr;
  bool objective_wanted = true;  // the batch shows the objectives
};

// In a run of a batch: what the batch told it.
bool objective_wanted_here = true;

// A starter as the batch sees it.
struct Starter {
  pid_t pid = -1;
  int socket = -1;  // the batch's end; -1 once the starter has closed its end
  long going = -1;  // the run it has started and not yet told the end of
};

int processors() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (::sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0) return CPU_COUNT(&set);
  const long n = ::sysconf(_SC_NPROCESSORS_ONLN);
  return n > 0 ? static_cast<int>(n) : 1;
}

// The summary's %.10g, as the one-run summary shows an objective.
std::string ten_digits(double v) {
  char buf[64];
  const int n = std::snprintf(buf, sizeof buf, "%.10g", v);
  return std::string(buf, n > 0 ? static_cast<std::size_t>(n) : 0);
}

// A relative gap in percent, six digits.
std::string gap_percent(double gap) {
  char buf[64];
  const int n = std::snprintf(buf, sizeof buf, "%.6g%%", gap == 0.0 ? 0.0 : 100.0 * gap);
  return std::string(buf, n > 0 ? static_cast<std::size_t>(n) : 0);
}

// The whole of an anonymous file from a place on.
std::string read_all(int fd, off_t from = 0) {
  std::string text;
  char buf[8192];
  for (off_t at = from;;) {
    const ssize_t n = ::pread(fd, buf, sizeof buf, at);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    text.append(buf, static_cast<std::size_t>(n));
    at += n;
  }
  return text;
}

// The descriptor moved to 10 or above (or -1), out of the way of the
// standard ones and 3, where a run is given its own.
int high_fd(int fd) {
  if (fd < 0 || fd >= 10) return fd;
  const int high = ::fcntl(fd, F_DUPFD_CLOEXEC, 10);
  ::close(fd);
  return high;
}

// A message to the batch, with the descriptors `fds` attached (none: n 0).
bool send_note(int socket, const StarterNote& note, const int* fds, int n) {
  iovec io{const_cast<StarterNote*>(&note), sizeof note};
  msghdr m{};
  m.msg_iov = &io;
  m.msg_iovlen = 1;
  alignas(cmsghdr) char control[CMSG_SPACE(2 * sizeof(int))] = {};
  if (n > 0) {
    m.msg_control = control;
    m.msg_controllen = CMSG_SPACE(static_cast<std::size_t>(n) * sizeof(int));
    cmsghdr* c = CMSG_FIRSTHDR(&m);
    c->cmsg_level = SOL_SOCKET;
    c->cmsg_type = SCM_RIGHTS;
    c->cmsg_len = CMSG_LEN(static_cast<std::size_t>(n) * sizeof(int));
    std::memcpy(CMSG_DATA(c), fds, static_cast<std::size_t>(n) * sizeof(int));
  }
  for (;;) {
    const ssize_t sent = ::sendmsg(socket, &m, MSG_NOSIGNAL);
    if (sent == static_cast<ssize_t>(sizeof note)) return true;
    if (sent < 0 && errno == EINTR) continue;
    return false;
  }
}

// The next message of a starter: 1 with the message (and up to two
// descriptors, -1 where none came), 0 when the starter has closed its end,
// -1 when nothing is there yet.
int receive_note(int socket, StarterNote& note, int fds[2]) {
  iovec io{&note, sizeof note};
  msghdr m{};
  m.msg_iov = &io;
  m.msg_iovlen = 1;
  alignas(cmsghdr) char control[CMSG_SPACE(2 * sizeof(int))] = {};
  m.msg_control = control;
  m.msg_controllen = sizeof control;
  fds[0] = fds[1] = -1;
  ssize_t got;
  do
    got = ::recvmsg(socket, &m, MSG_DONTWAIT | MSG_CMSG_CLOEXEC);
  while (got < 0 && errno == EINTR);
  if (got < 0) return errno == EAGAIN || errno == EWOULDBLOCK ? -1 : 0;
  if (got == 0) return 0;
  int n = 0;
  for (cmsghdr* c = CMSG_FIRSTHDR(&m); c != nullptr; c = CMSG_NXTHDR(&m, c))
    if (c->cmsg_level == SOL_SOCKET && c->cmsg_type == SCM_RIGHTS)
      for (std::size_t at = 0; CMSG_LEN((at + 1) * sizeof(int)) <= c->cmsg_len; ++at) {
        int fd;
        std::memcpy(&fd, CMSG_DATA(c) + at * sizeof(int), sizeof fd);
        if (n < 2)
          fds[n++] = fd;
        else
          ::close(fd);
      }
  // A message cut short is none: the starter is treated as gone.
  return got == static_cast<ssize_t>(sizeof note) ? 1 : 0;
}

// In the child of a starter, the run itself, as lprun would run it from
// the same command line: standard input and output on /dev/null, standard
// error and descriptor 3 on the run's anonymous files (all of them 10 or
// above, so that none is in another's place), none of the batch's other
// descriptors, no signal blocked. A fork of a batch that has solved
// nothing starts as lprun starts: no unit is open, the pool is unused, no
// handler is set; it saves the exec and the start of a new program (about
// 0.25 ms of a run's 2 ms).
[[noreturn]] void run_in_child(const RunChild& c, const std::vector<std::string>& args,
                               int err_fd, int facts_fd) {
  sigset_t none;
  sigemptyset(&none);
  ::sigprocmask(SIG_SETMASK, &none, nullptr);
  ::dup2(c.null_fd, 0);
  ::dup2(c.null_fd, 1);
  ::dup2(err_fd, 2);
  ::dup2(facts_fd, 3);
  for (int fd : {err_fd, facts_fd, c.null_fd, c.socket}) ::close(fd);
  ::munmap(c.queue, sizeof(StartQueue));
  ::setenv(kFactsVariable, "3", 1);
  ::setenv("LP_CONSOLE_CHARSET", c.charset.c_str(), 1);
  objective_wanted_here = c.objective_wanted;
  std::exit(c.run(args));
}

// The outcome word of a run for the summary file.
std::string outcome_of(const BatchRun& r) {
  if (r.state == BatchRun::State::waiting) return "not_run";
  if (r.signalled) return "interrupted";
  if (r.facts_known && !r.facts.outcome.empty()) return r.facts.outcome;
  return r.status == 2 ? "error" : "stopped";
}

// The same in the table's words.
std::string outcome_shown(const std::string& word) {
  static const std::pair<const char*, const char*> kWords[] = {
      {"optimal", "оптимум"},
      {"infeasible", "недопустима"},
      {"unbounded", "не ограничена"},
      {"no_room", "нет памяти"},
      {"iteration_limit", "предел итераций"},
      {"accuracy_errors", "ошибки точности"},
      {"translated", "переведена"},
      {"integer_optimal", "целочисленный оптимум"},
      {"gap_reached", "в пределах разрыва"},
      {"integer_infeasible", "нет целочисленного решения"},
      {"node_limit", "предел узлов"},
      {"time_limit", "предел времени"},
      {"error", "ошибка"},
      {"interrupted", "прервана"},
      {"not_run", "не начата"},
  };
  for (const auto& [w, text] : kWords)
    if (word == w) return text;
  return "остановлена";
}

// The characters of a UTF-8 text (for the table's columns).
std::size_t width_of(const std::string& utf8) {
  std::size_t n = 0;
  for (unsigned char c : utf8) n += (c & 0xC0) != 0x80;
  return n;
}

std::string padded(const std::string& s, std::size_t width, bool right) {
  const std::size_t w = width_of(s);
  if (w >= width) return s;
  const std::string fill(width - w, ' ');
  return right ? fill + s : s + fill;
}

class Batch {
 public:
  Batch(const Options& o, std::ostream& out, std::ostream& err, RunCommand run)
      : o_(o), out_(out), err_(err), utf8_(console_utf8()) {
    child_.run = run;
  }
  int go();

 private:
  std::string shown(const std::string& utf8) const { return utf8_ ? utf8 : to_cp866(utf8); }
  std::string arg(const std::string& a) const { return utf8_ ? a : from_cp866(a); }
  int error(const std::string& text) {
    err_ << shown("lprun: " + text) << '\n';
    return kExitBadInput;
  }
  bool prepare();
  void start_starters(const sigset_t& taken);
  [[noreturn]] void starter(int socket, const sigset_t& taken);
  bool start(std::size_t k, int socket, const sigset_t& taken);
  void take_notes(Starter& s);
  void starter_gone(Starter& s);
  void finish(BatchRun& r, int wait_status, double seconds);
  void show_messages(BatchRun& r, bool all);
  void interrupt(int sig);
  void watch();
  void progress(bool last);
  std::vector<std::vector<std::string>> rows(bool table) const;
  void table();
  bool write_summary();
  int exit_status() const;

  const Options& o_;
  std::ostream& out_;
  std::ostream& err_;
  bool utf8_;
  std::vector<BatchRun> runs_;
  std::vector<std::size_t> going_;  // the runs going, by their places in runs_
  RunChild child_;                  // the runs' start: /dev/null, the character set
  int jobs_ = 1, running_ = 0, done_ = 0, failed_ = 0;
  int interrupted_ = 0;  // the signal that ended the batch
  bool any_gap_ = false;
  std::vector<Starter> starters_;
  StartQueue* queue_ = nullptr;  // shared with the starters
  int signal_fd_ = -1;           // the batch's SIGINT, SIGTERM and SIGHUP
  Clock::time_point start_ = Clock::now(), shown_at_, looked_at_;
  bool progress_shown_ = false;
};

// The runs' directories, made in turn by the runs; the summary file must
// not be one of the inputs.
bool Batch::prepare() {
  jobs_ = o_.jobs ? *o_.jobs : processors();
  const fs::path base = o_.dir.empty() ? fs::path() : fs::path(o_.dir);
  std::error_code ec;
  if (!o_.dir.empty()) {
    fs::create_directories(base, ec);
    if (ec || !fs::is_directory(base, ec)) {
      error("--dir: каталог " + arg(o_.dir) + " не создается");
      return false;
    }
  }
  const auto unusable = [&base](const std::string& name) {
    std::error_code e;
    const fs::path p = base / name;
    return fs::exists(fs::symlink_status(p, e)) && !fs::is_directory(p, e);
  };
  const std::vector<std::string> dirs = run_directories(o_.inputs, unusable);
  for (std::size_t k = 0; k < o_.inputs.size(); ++k) {
    BatchRun r;
    r.input = o_.inputs[k];
    r.directory = (base / dirs[k]).string();
    if (!o_.summary.empty() && fs::equivalent(r.input, o_.summary, ec) && !ec) {
      error("--summary: файл " + arg(o_.summary) + " - это входной файл");
      return false;
    }
    runs_.push_back(std::move(r));
  }
  child_.null_fd = high_fd(::open("/dev/null", O_RDWR | O_CLOEXEC));
  // The runs speak the batch's character set: their messages are shown here.
  const char* charset = std::getenv("LP_CONSOLE_CHARSET");
  if (charset == nullptr || *charset == '\0') charset = utf8_ ? "UTF-8" : "CP866";
  child_.charset = charset;
  child_.objective_wanted = !o_.quiet || !o_.summary.empty();
  return true;
}

// The starters, --jobs of them (no more than the inputs), each with a
// socket to the batch; the signals `taken` stay blocked in them, as here.
void Batch::start_starters(const sigset_t& taken) {
  void* shared = ::mmap(nullptr, sizeof(StartQueue), PROT_READ | PROT_WRITE,
                        MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  if (shared != MAP_FAILED) child_.queue = queue_ = new (shared) StartQueue;
  const std::size_t n = std::min(runs_.size(), static_cast<std::size_t>(std::max(jobs_, 1)));
  for (std::size_t w = 0; queue_ != nullptr && w < n; ++w) {
    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, ends) != 0) break;
    ends[0] = high_fd(ends[0]);
    ends[1] = high_fd(ends[1]);
    err_.flush();
    out_.flush();
    const pid_t pid = ::fork();
    if (pid == 0) {
      ::close(ends[0]);
      starter(ends[1], taken);
    }
    ::close(ends[1]);
    if (pid < 0) {
      ::close(ends[0]);
      break;
    }
    starters_.push_back({pid, ends[0], -1});
  }
  if (!starters_.empty()) return;
  // Not one starter: every run is one that could not be started.
  const int why = errno != 0 ? errno : EAGAIN;
  for (BatchRun& r : runs_) {
    error(r.directory + ": прогон не запускается: " + std::strerror(why));
    r.state = BatchRun::State::done;
    r.status = kExitOtherStop;
    ++done_;
    ++failed_;
  }
}

// A starter: takes the inputs not yet taken, one run at a time, until
// there are none or the batch stops; ends with the batch (a starter left
// behind by a killed batch starts nothing more).
void Batch::starter(int socket, const sigset_t& taken) {
  ::prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (::getppid() == 1) ::_exit(0);
  for (const Starter& s : starters_) ::close(s.socket);
  if (signal_fd_ >= 0) ::close(signal_fd_);
  sigset_t stops;
  sigemptyset(&stops);
  for (int sig : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&stops, sig);
  for (;;) {
    // A signal that came between two runs stops the starter before the next.
    timespec now{0, 0};
    if (::sigtimedwait(&stops, nullptr, &now) > 0) queue_->stop = 1;
    if (queue_->stop != 0) break;
    const std::uint32_t k = queue_->next.fetch_add(1);
    if (k >= runs_.size() || queue_->stop != 0) break;
    if (!start(k, socket, taken)) break;
  }
  ::_exit(0);
}

// In a starter: the run of input k, lprun's command line with its
// directory, from its start to its end; false when the batch is gone or
// stops.
bool Batch::start(std::size_t k, int socket, const sigset_t& taken) {
  const BatchRun& r = runs_[k];
  std::vector<std::string> args = o_.run_args;
  args.insert(args.end(), {"--dir", r.directory});
  if (!o_.solution.empty())
    args.insert(args.end(), {"--solution", r.directory + "/" + o_.solution});
  if (!o_.ranges.empty()) args.insert(args.end(), {"--ranges", r.directory + "/" + o_.ranges});
  args.insert(args.end(), {"--", r.input});
  StarterNote note;
  note.index = static_cast<std::uint32_t>(k);
  const int fds[2] = {high_fd(::memfd_create("lprun-messages", MFD_CLOEXEC)),
                      high_fd(::memfd_create("lprun-facts", MFD_CLOEXEC))};
  note.error = errno;
  const auto start = Clock::now();
  pid_t pid = -1;
  if (fds[0] >= 0 && fds[1] >= 0 && child_.null_fd >= 0) {
    pid = ::fork();
    if (pid == 0) {
      // The run in a process group of its own, so that a Ctrl-C at the
      // terminal reaches it once, through its starter, and not also
      // directly: a second SIGINT would end an integer search that the
      // first one asks to stop with its best solution. (Both sides set
      // it, so that it holds whichever runs first.)
      ::setpgid(0, 0);
      child_.socket = socket;
      run_in_child(child_, args, fds[0], fds[1]);
    }
    if (pid > 0) ::setpgid(pid, pid);
    note.error = pid < 0 ? errno : 0;
  }
  bool told = false;
  if (pid > 0) {
    note.kind = StarterNote::started;
    note.pid = pid;
    told = send_note(socket, note, fds, 2);
  }
  for (int fd : fds)
    if (fd >= 0) ::close(fd);
  if (pid <= 0) {
    note.kind = StarterNote::not_started;
    if (note.error == 0) note.error = EAGAIN;
    return send_note(socket, note, nullptr, 0);
  }
  // Its end; the first signal to the starter is handed on to it (once: a
  // Ctrl-C reaches the starter from the terminal and from the batch, and a
  // second SIGINT would end an integer search that the first one asks to
  // stop with its best solution; the run itself, in its own process group,
  // hears the terminal only through this).
  for (bool handed_on = false;;) {
    siginfo_t info;
    const int sig = ::sigwaitinfo(&taken, &info);
    if ((sig == SIGINT || sig == SIGTERM || sig == SIGHUP) && !handed_on) {
      queue_->stop = 1;
      ::kill(pid, sig);
      handed_on = true;
    }
    int ws = 0;
    if (sig == SIGCHLD && ::waitpid(pid, &ws, WNOHANG) == pid) {
      note.kind = StarterNote::ended;
      note.wait_status = ws;
      note.seconds = std::chrono::duration<double>(Clock::now() - start).count();
      return send_note(socket, note, nullptr, 0) && told && queue_->stop == 0;
    }
  }
}

// What a starter has told since the last look; a starter that has closed
// its end is gone.
void Batch::take_notes(Starter& s) {
  for (;;) {
    StarterNote note;
    int fds[2];
    const int got = receive_note(s.socket, note, fds);
    if (got < 0) return;
    const bool known = got > 0 && note.index < runs_.size();
    BatchRun* r = known ? &runs_[note.index] : nullptr;
    if (got == 0 || !known || (note.kind == StarterNote::started && (fds[0] < 0 || fds[1] < 0)) ||
        (note.kind != StarterNote::started && note.index != s.going && s.going >= 0)) {
      for (int fd : fds)
        if (fd >= 0) ::close(fd);
      starter_gone(s);
      return;
    }
    if (note.kind == StarterNote::started) {
      r->state = BatchRun::State::running;
      r->pid = note.pid;
      r->err_fd = fds[0];
      r->facts_fd = fds[1];
      r->start = Clock::now();
      s.going = note.index;
      going_.push_back(note.index);
      ++running_;
    } else if (note.kind == StarterNote::ended && s.going >= 0) {
      s.going = -1;
      finish(*r, note.wait_status, note.seconds);
    } else if (note.kind == StarterNote::not_started && r->state == BatchRun::State::waiting) {
      error(r->directory + ": прогон не запускается: " + std::strerror(note.error));
      r->state = BatchRun::State::done;
      r->status = kExitOtherStop;
      ++done_;
      ++failed_;
    }
  }
}

// A starter has ended: its run still going (the starter was killed) ends
// with it, as a run ended by that signal.
void Batch::starter_gone(Starter& s) {
  ::close(s.socket);
  s.socket = -1;
  int ws = 0;
  while (::waitpid(s.pid, &ws, 0) < 0 && errno == EINTR) {
  }
  if (s.going < 0) return;
  BatchRun& r = runs_[static_cast<std::size_t>(s.going)];
  s.going = -1;
  // The wait status of a process ended by that signal is the signal.
  const int sig = WIFSIGNALED(ws) ? WTERMSIG(ws) : SIGKILL;
  finish(r, sig, std::chrono::duration<double>(Clock::now() - r.start).count());
}

// A run has ended: its status, its facts and its messages.
void Batch::finish(BatchRun& r, int wait_status, double seconds) {
  r.seconds = seconds;
  if (WIFEXITED(wait_status)) {
    r.status = WEXITSTATUS(wait_status);
    r.signalled = r.status > 128 && r.status < 160;
  } else {
    r.status = 128 + (WIFSIGNALED(wait_status) ? WTERMSIG(wait_status) : 0);
    r.signalled = true;
  }
  r.facts_known = parse_facts_line(read_all(r.facts_fd), r.facts);
  any_gap_ = any_gap_ || (r.facts_known && r.facts.gap.has_value());
  show_messages(r, true);
  ::close(r.facts_fd);
  ::close(r.err_fd);
  r.state = BatchRun::State::done;
  --running_;
  ++done_;
  if (r.status != 0) ++failed_;
  for (std::size_t k = 0; k < going_.size(); ++k)
    if (&runs_[going_[k]] == &r) {
      going_.erase(going_.begin() + static_cast<std::ptrdiff_t>(k));
      break;
    }
}

// What a run has written on its standard error since the last look, whole
// lines (all of it at its end), each marked with the run's directory, above
// the progress line.
void Batch::show_messages(BatchRun& r, bool all) {
  const std::string text = read_all(r.err_fd, r.err_shown);
  const std::size_t end = all ? text.size() : text.rfind('\n') + 1;
  if (end == 0 || text.empty()) return;
  r.err_shown += static_cast<off_t>(end);
  std::string block;
  for (std::size_t from = 0; from < end;) {
    std::size_t nl = text.find('\n', from);
    if (nl == std::string::npos || nl > end) nl = end;
    block += shown(arg(r.directory) + ": ") + text.substr(from, nl - from) + "\n";
    from = nl + 1;
  }
  if (progress_shown_ && ::isatty(2) == 1) err_ << "\r\033[K";
  err_ << block << std::flush;
}

// Handed on to every starter, which hands it on to its run; no run starts
// after it.
void Batch::interrupt(int sig) {
  if (interrupted_ == 0) interrupted_ = sig;
  if (queue_ != nullptr) queue_->stop = 1;
  for (const Starter& s : starters_)
    if (s.socket >= 0) ::kill(s.pid, sig);
}

// The batch while its starters go: their messages as they come, the
// signals, the runs' messages and the progress line (a look every tenth of
// a second at most).
void Batch::watch() {
  for (;;) {
    std::vector<pollfd> fds;
    if (signal_fd_ >= 0) fds.push_back({signal_fd_, POLLIN, 0});
    for (const Starter& s : starters_)
      if (s.socket >= 0) fds.push_back({s.socket, POLLIN, 0});
    if (fds.size() == (signal_fd_ >= 0 ? 1u : 0u)) return;
    // Once every run has ended only the last progress line is shown.
    const bool all_ended =
        running_ == 0 && (interrupted_ != 0 || done_ == static_cast<int>(runs_.size()));
    if (!all_ended) progress(false);
    if (::poll(fds.data(), fds.size(), 200) < 0 && errno != EINTR) return;
    signalfd_siginfo info;
    if (signal_fd_ >= 0 && (fds[0].revents & POLLIN) != 0 &&
        ::read(signal_fd_, &info, sizeof info) == static_cast<ssize_t>(sizeof info))
      interrupt(static_cast<int>(info.ssi_signo));
    for (Starter& s : starters_)
      if (s.socket >= 0) take_notes(s);
    const auto now = Clock::now();
    if (now - looked_at_ < std::chrono::milliseconds(100)) continue;
    looked_at_ = now;
    for (std::size_t k : going_) show_messages(runs_[k], false);
  }
}

// The progress line: rewritten in place on a terminal, else a line at most
// every second (and the last one).
void Batch::progress(bool last) {
  if (o_.quiet) return;
  const auto now = Clock::now();
  const bool terminal = ::isatty(2) == 1;
  if (!last && progress_shown_ &&
      now - shown_at_ <
          (terminal ? std::chrono::milliseconds(100) : std::chrono::milliseconds(1000)))
    return;
  char secs[32];
  std::snprintf(secs, sizeof secs, "%.1f", std::chrono::duration<double>(now - start_).count());
  const std::string line = "lprun: готово " + std::to_string(done_) + " из " +
                           std::to_string(runs_.size()) + ", идет " + std::to_string(running_) +
                           ", с ошибкой " + std::to_string(failed_) + ", прошло " + secs + " с";
  if (terminal)
    err_ << "\r" << shown(line) << "\033[K" << (last ? "\n" : "") << std::flush;
  else
    err_ << shown(line) << '\n' << std::flush;
  shown_at_ = now;
  progress_shown_ = true;
}

// The results, one row a run: for the table (the console's words) or the
// summary file (the solution file's words, exact numbers).
std::vector<std::vector<std::string>> Batch::rows(bool table) const {
  std::vector<std::vector<std::string>> out;
  for (const BatchRun& r : runs_) {
    const std::string word = outcome_of(r);
    const bool ran = r.state == BatchRun::State::done;
    const bool solved =
        r.facts_known && !r.facts.outcome.empty() && r.facts.outcome != "translated";
    char secs[32];
    std::snprintf(secs, sizeof secs, "%.3f", r.seconds);
    std::vector<std::string> row = {
        table ? arg(r.input) : r.input,
        table ? arg(r.directory) : r.directory,
        r.facts_known ? r.facts.model : std::string(),
        table ? outcome_shown(word) : word,
        r.facts_known && r.facts.objective
            ? (table ? ten_digits(*r.facts.objective) : number(*r.facts.objective))
            : std::string(),
        solved ? std::to_string(r.facts.iterations) : std::string(),
        ran ? std::string(secs) : std::string(),
        ran ? std::to_string(r.status) : std::string()};
    // The table's gap in percent, as the run's own summary line shows it.
    if (any_gap_)
      row.push_back(!r.facts_known || !r.facts.gap ? std::string()
                    : table                        ? gap_percent(*r.facts.gap)
                                                   : number(*r.facts.gap));
    out.push_back(std::move(row));
  }
  return out;
}

void Batch::table() {
  if (o_.quiet) return;
  std::vector<std::vector<std::string>> lines = {
      {"вход", "каталог", "модель", "исход", "целевая функция", "итераций", "секунд", "код"}};
  if (any_gap_) lines[0].push_back("разрыв");
  for (auto& row : rows(true)) lines.push_back(std::move(row));
  std::vector<std::size_t> widths(lines[0].size(), 0);
  for (const auto& l : lines)
    for (std::size_t c = 0; c < l.size(); ++c) widths[c] = std::max(widths[c], width_of(l[c]));
  std::string text;
  for (std::size_t k = 0; k < lines.size(); ++k) {
    std::string line;
    for (std::size_t c = 0; c < lines[k].size(); ++c) {
      const bool number = c >= 4 && k > 0;
      line += (c > 0 ? "  " : "") + padded(lines[k][c], widths[c], number);
    }
    line.erase(line.find_last_not_of(' ') + 1);
    text += line + "\n";
  }
  out_ << shown(text) << std::flush;
}

int Batch::exit_status() const {
  if (interrupted_ != 0) return 128 + interrupted_;
  for (const BatchRun& r : runs_)
    if (r.state != BatchRun::State::done || r.status != 0)
      return r.state == BatchRun::State::done ? r.status : kExitOtherStop;
  return 0;
}

// The summary file, by its extension: CSV (a head line, a line a run) or
// JSON (the batch's exit status and its runs); written whole under a
// temporary name, then renamed.
bool Batch::write_summary() {
  static const char* kFields[] = {"input",      "directory", "model",       "outcome", "objective",
                                  "iterations", "seconds",   "exit_status", "gap"};
  const std::size_t nfields = any_gap_ ? 9 : 8;
  const std::string ext = fs::path(o_.summary).extension().string();
  const bool json = ext.size() == 5 && (ext[1] | 0x20) == 'j';
  std::string text;
  if (json) {
    text = "{\n  \"exit_status\": " + std::to_string(exit_status()) + ",\n  \"runs\": [";
    bool first = true;
    for (const auto& row : rows(false)) {
      text += first ? "\n    {" : ",\n    {";
      first = false;
      for (std::size_t c = 0; c < nfields; ++c) {
        const bool number = c >= 4;
        const std::string v = row[c].empty() && number ? std::string("null")
                                                       : (number ? row[c] : json_string(row[c]));
        text += std::string(c > 0 ? ", " : "") + "\"" + kFields[c] + "\": " + v;
      }
      text += "}";
    }
    text += "\n  ]\n}\n";
  } else {
    for (std::size_t c = 0; c < nfields; ++c) text += std::string(c > 0 ? "," : "") + kFields[c];
    text += "\n";
    for (const auto& row : rows(false)) {
      for (std::size_t c = 0; c < nfields; ++c) text += (c > 0 ? "," : "") + csv_field(row[c]);
      text += "\n";
    }
  }
  std::string why;
  if (write_text_file(o_.summary, text, why)) return true;
  error("--summary: " + why);
  return false;
}

int Batch::go() {
  if (!prepare()) return kExitBadInput;
  // The starters wait for their runs: a SIGCHLD ignored where lprun was
  // started would take the runs' ends away from them.
  ::signal(SIGCHLD, SIG_DFL);
  sigset_t set, old, stops;
  sigemptyset(&set);
  for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGCHLD}) sigaddset(&set, sig);
  ::sigprocmask(SIG_BLOCK, &set, &old);
  stops = set;
  sigdelset(&stops, SIGCHLD);
  signal_fd_ = high_fd(::signalfd(-1, &stops, SFD_CLOEXEC | SFD_NONBLOCK));
  start_starters(set);
  watch();
  for (Starter& s : starters_)
    if (s.socket >= 0) starter_gone(s);
  if (signal_fd_ >= 0) ::close(signal_fd_);
  ::sigprocmask(SIG_SETMASK, &old, nullptr);
  if (child_.null_fd >= 0) ::close(child_.null_fd);
  progress(true);
  table();
  const bool summary_ok = o_.summary.empty() || write_summary();
  const int status = exit_status();
  return status == 0 && !summary_ok ? kExitBadInput : status;
}

}  // namespace

std::vector<std::string> run_directories(const std::vector<std::string>& inputs,
                                         const std::function<bool(const std::string&)>& unusable) {
  std::vector<std::string> names;
  std::set<std::string> used;
  // For each base name, the last number tried (1: the name itself): a
  // name tried once is used or unusable for the rest of the batch, so that
  // the next input of that base name goes on from there.
  std::map<std::string, int> tried;
  for (const std::string& input : inputs) {
    std::string stem = fs::path(input).filename().string();
    const std::size_t dot = stem.find_last_of('.');
    if (dot != std::string::npos && dot > 0) stem.erase(dot);
    if (stem.empty() || stem == "." || stem == "..") stem = "run";
    int& k = tried[stem];
    std::string name = k == 0 ? stem : stem + "-" + std::to_string(k + 1);
    for (k = k == 0 ? 1 : k + 1; used.count(name) > 0 || unusable(name);)
      name = stem + "-" + std::to_string(++k);
    used.insert(name);
    names.push_back(name);
  }
  return names;
}

std::string facts_line(const RunFacts& f) {
  // A control character in a model name (a tab would part the fields)
  // is told as a blank.
  std::string model = f.model;
  for (char& c : model)
    if (static_cast<unsigned char>(c) < 0x20) c = ' ';
  return std::string(kFactsMark) + "\t" + model + "\t" + f.outcome + "\t" +
         (f.objective ? number(*f.objective) : std::string()) + "\t" +
         std::to_string(f.iterations) + "\t" + (f.gap ? number(*f.gap) : std::string()) + "\n";
}

bool parse_facts_line(const std::string& line, RunFacts& f) {
  std::vector<std::string> fields;
  std::size_t from = 0;
  const std::size_t end = line.find('\n');
  if (end == std::string::npos || end + 1 != line.size()) return false;
  for (;;) {
    const std::size_t tab = line.find('\t', from);
    fields.push_back(line.substr(from, (tab == std::string::npos ? end : tab) - from));
    if (tab == std::string::npos || fields.size() > 6) break;
    from = tab + 1;
  }
  if (fields.size() != 6 || fields[0] != kFactsMark || fields[1].size() > 1024 ||
      fields[2].size() > 32)
    return false;
  for (const std::string& field : fields)
    for (char c : field)
      if (static_cast<unsigned char>(c) < 0x20) return false;
  const auto take_number = [](const std::string& s, std::optional<double>& v) {
    v.reset();
    if (s.empty()) return true;
    double d = 0.0;
    const auto r = std::from_chars(s.data(), s.data() + s.size(), d);
    if (r.ec != std::errc() || r.ptr != s.data() + s.size() || !std::isfinite(d)) return false;
    v = d;
    return true;
  };
  RunFacts g;
  g.model = fields[1];
  g.outcome = fields[2];
  const auto it =
      std::from_chars(fields[4].data(), fields[4].data() + fields[4].size(), g.iterations);
  if (it.ec != std::errc() || it.ptr != fields[4].data() + fields[4].size() || g.iterations < 0)
    return false;
  if (!take_number(fields[3], g.objective) || !take_number(fields[5], g.gap)) return false;
  f = g;
  return true;
}

bool in_batch() {
  const char* v = std::getenv(kFactsVariable);
  if (v == nullptr || std::strcmp(v, "3") != 0) return false;
  // Only the anonymous file a batch made for it, never a file that happens
  // to be open there.
  char target[64] = {};
  const ssize_t n = ::readlink("/proc/self/fd/3", target, sizeof target - 1);
  return n > 0 && std::strncmp(target, "/memfd:lprun-facts", 18) == 0;
}

bool batch_wants_objective() {
  return objective_wanted_here;
}

void tell_batch(const RunFacts& facts) {
  if (!in_batch()) return;
  const std::string line = facts_line(facts);
  if (::pwrite(3, line.data(), line.size(), 0) < 0) return;
}

int run_batch(const Options& options, std::ostream& out, std::ostream& err, RunCommand run) {
  Batch b(options, out, err, run);
  return b.go();
}

}  // namespace lp::lprun
