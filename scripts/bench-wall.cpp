// Wall time of whole processes, for scripts/bench: each command is spawned
// directly (posix_spawn, no shell in between), its standard input from a
// file and its output to /dev/null, and timed from just before the spawn to
// the return of its wait. The jobs take turns, one run of each per round,
// the order turned by one place every round, so that the load of other work
// on the machine falls on all of them alike.
//
// Usage: bench-wall ROUNDS JOBFILE
// JOBFILE: a job is a line "job NAME" followed by its commands, one a line,
// fields separated by tabs: the input file, the program, its arguments. The
// commands of a job run one after another and count as one run, in the
// helper's own directory, so that each run finds what the last one left
// (a re-run). A job of a line "fresh NAME" runs each time in a new empty
// directory beside the job file (made before the clock starts, so that the
// runs find no file of an earlier one); its input files and programs are
// given by absolute paths.
// Output, per job: NAME, the median, the first and the third quartile of
// its runs, in microseconds.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <fstream>
#include <spawn.h>
#include <sys/stat.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

struct command {
  std::string input;
  std::vector<std::string> argv;
};

struct job {
  std::string name;
  bool fresh = false;  // each run in a new empty directory
  int runs = 0;        // runs so far, counted or not (the fresh directories' numbers)
  std::vector<command> commands;
  std::vector<double> micros;
};

std::vector<std::string> split_tabs(const std::string& line) {
  std::vector<std::string> fields;
  std::size_t from = 0;
  for (;;) {
    const std::size_t tab = line.find('\t', from);
    fields.push_back(line.substr(from, tab == std::string::npos ? std::string::npos : tab - from));
    if (tab == std::string::npos) break;
    from = tab + 1;
  }
  return fields;
}

double now_micros() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) / 1e3;
}

// One run of a command; its exit status does not matter (lprun tells an
// outcome by it), only that it could be started.
bool run(const command& c, const std::string& dir = {}) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (!dir.empty()) posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
  posix_spawn_file_actions_addopen(&actions, 0, c.input.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  std::vector<char*> argv;
  for (const std::string& a : c.argv) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  const int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) {
    std::fprintf(stderr, "bench-wall: cannot start %s: %s\n", argv[0], std::strerror(rc));
    return false;
  }
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return true;
}

// A new empty directory for a fresh run of a job: DIR/NAME.K.
std::string fresh_directory(const std::string& base, job& j) {
  const std::string d = base + "/" + j.name + "." + std::to_string(j.runs++);
  if (mkdir(d.c_str(), 0755) != 0) {
    std::fprintf(stderr, "bench-wall: cannot make %s: %s\n", d.c_str(), std::strerror(errno));
    std::exit(1);
  }
  return d;
}

// One timed run of a job: its commands one after another, in a fresh
// directory when the job asks for one.
bool timed_run(job& j, const std::string& base) {
  const std::string dir = j.fresh ? fresh_directory(base, j) : std::string();
  const double t0 = now_micros();
  for (const command& c : j.commands)
    if (!run(c, dir)) return false;
  j.micros.push_back(now_micros() - t0);
  return true;
}

double quantile(std::vector<double> v, double q) {
  std::sort(v.begin(), v.end());
  const double at = q * static_cast<double>(v.size() - 1);
  const auto lo = static_cast<std::size_t>(at);
  const std::size_t hi = std::min(lo + 1, v.size() - 1);
  return v[lo] + (v[hi] - v[lo]) * (at - static_cast<double>(lo));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: bench-wall ROUNDS JOBFILE\n");
    return 2;
  }
  const int rounds = std::atoi(argv[1]);
  std::ifstream in(argv[2]);
  if (rounds < 1 || !in) {
    std::fprintf(stderr, "bench-wall: bad rounds or no job file %s\n", argv[2]);
    return 2;
  }
  std::vector<job> jobs;
  for (std::string line; std::getline(in, line);) {
    if (line.empty()) continue;
    if (line.rfind("job ", 0) == 0 || line.rfind("fresh ", 0) == 0) {
      const bool fresh = line[0] == 'f';
      jobs.push_back(job{line.substr(fresh ? 6 : 4), fresh, 0, {}, {}});
      continue;
    }
    std::vector<std::string> f = split_tabs(line);
    if (jobs.empty() || f.size() < 2) {
      std::fprintf(stderr, "bench-wall: bad line in %s: %s\n", argv[2], line.c_str());
      return 2;
    }
    jobs.back().commands.push_back(command{f[0], std::vector<std::string>(f.begin() + 1, f.end())});
  }
  const std::size_t n = jobs.size();
  // Fresh directories beside the job file.
  std::string base = argv[2];
  const std::size_t slash = base.rfind('/');
  base = slash == std::string::npos ? std::string(".") : base.substr(0, slash);
  // One round first that is not counted: files and programs in the page
  // cache for every job alike.
  for (job& j : jobs) {
    if (!timed_run(j, base)) return 1;
    j.micros.clear();
  }
  for (int r = 0; r < rounds; ++r) {
    for (std::size_t k = 0; k < n; ++k)
      if (!timed_run(jobs[(k + static_cast<std::size_t>(r)) % n], base)) return 1;
  }
  for (const job& j : jobs)
    std::printf("%s %.0f %.0f %.0f\n", j.name.c_str(), quantile(j.micros, 0.5), quantile(j.micros, 0.25),
                quantile(j.micros, 0.75));
  return 0;
}
