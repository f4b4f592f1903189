// Files replaced safely: a link planted under a temporary file's name
// leaves the file it leads to untouched; an existing output the user could
// not write is refused and nothing is replaced; a failed write says why.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "tests/safety/safety_fixture.h"

namespace lp::safety {
namespace {

constexpr const char* kVictim = "VICTIM";
constexpr const char* kVictimBytes = "private bytes of another file\n";

// A name with "{pid}" put in place of the process number given.
std::string with_pid(const std::string& pattern, long pid) {
  std::string s = pattern;
  for (std::size_t p = s.find("{pid}"); p != std::string::npos; p = s.find("{pid}"))
    s.replace(p, 5, std::to_string(pid));
  return s;
}

struct PlantCase {
  const char* name;
  const char* exe;
  std::vector<std::string> args;
  std::vector<std::string> typed;
  int status;
  // The names a temporary file had or might be guessed to have; {pid} is
  // the number of the process that runs.
  std::vector<std::string> planted;
  std::vector<std::string> written;  // outputs that must be plain files afterwards
};

class PlantedLinks : public Dir, public ::testing::WithParamInterface<PlantCase> {
 protected:
  // Runs the program in a child that plants the links under its own
  // process number (which the program keeps across the exec) first.
  int run_planted(const PlantCase& c) {
    spit(path("typed.in"), typed(c.typed));
    const pid_t pid = ::fork();
    if (pid == 0) {
      if (::chdir(dir_.c_str()) != 0) ::_exit(126);
      for (const auto& n : c.planted) {
        if (::symlink(kVictim, with_pid(n, ::getpid()).c_str()) != 0) ::_exit(125);
      }
      const int in = ::open("typed.in", O_RDONLY);
      const int out = ::open("console.out", O_WRONLY | O_CREAT | O_TRUNC, 0644);
      ::dup2(in, 0);
      ::dup2(out, 1);
      ::dup2(out, 2);
      std::vector<char*> argv{const_cast<char*>(c.exe)};
      for (const auto& a : c.args) argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      ::execv(c.exe, argv.data());
      ::_exit(127);
    }
    int st = 0;
    ::waitpid(pid, &st, 0);
    pid_ = pid;
    console_ = from_cp866(get("console.out"));
    fs::remove(path("typed.in"));
    fs::remove(path("console.out"));
    return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  }
  pid_t pid_ = 0;
  std::string console_;
};

TEST_P(PlantedLinks, LeaveTheLinkedFileUntouched) {
  const PlantCase& c = GetParam();
  copy_example("PLAN.MPS");
  put("afiro.mps", slurp(fs::path(MODELS_DIR) / "original/afiro.mps"));
  if (std::string(c.exe) == LPSOLVE_EXE) {
    copy_model("ADLITTLE.MPS");
    prepare("ADLITTLE.MPS", "ADLITTLE.DAT", 1);
  }
  if (std::string(c.exe) == LPRUN_EXE) {
    // A basis saved by an earlier run, under a name too long to be typed.
    ASSERT_EQ(run(LPRUN_EXE, {}, "", "afiro.mps -q").status, 0);
    put("SAVED_BASIS_OF_AFIRO.DAT", get("BASIS.DAT"));
  }
  put(kVictim, kVictimBytes);
  ::chmod(path(kVictim).c_str(), 0600);
  EXPECT_EQ(run_planted(c), c.status) << console_;
  EXPECT_EQ(get(kVictim), kVictimBytes) << console_;
  for (const auto& n : c.planted) {
    const fs::path p = path(with_pid(n, pid_));
    EXPECT_TRUE(fs::is_symlink(p)) << p;
    EXPECT_EQ(fs::read_symlink(p), kVictim) << p;
  }
  for (const auto& n : c.written) {
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(path(n)))) << n;
  }
  // No temporary file left besides the planted links.
  int planted = 0;
  for (const auto& e : fs::directory_iterator(dir_)) {
    const std::string n = e.path().filename().string();
    if (fs::is_symlink(e.symlink_status())) {
      ++planted;
      continue;
    }
    EXPECT_EQ(n.find(".tmp"), std::string::npos) << n;
    EXPECT_FALSE(n.starts_with("LPB")) << n;
  }
  EXPECT_EQ(planted, static_cast<int>(c.planted.size()));
}

// The old names (NAME.tmp<pid>_<unit>, MODEL.LPM.tmp<pid>, SOL.tmp<pid>,
// LPB<pid>.TMP and the next ones) and names of the present form guessed.
const PlantCase kPlantCases[] = {
    {"lpread",
     LPREAD_EXE,
     {},
     {"PLAN.MPS", "80"},
     0,
     {"INP.LOG.tmp{pid}_4", "PLAN.LSS.tmp{pid}_2", "PLAN.DAT.tmp{pid}_1", "HELP.VXN.tmp{pid}_4",
      "PLAN.LSS.tmpAAAAAAAA", "PLAN.DAT.tmp00000000"},
     {"INP.LOG", "PLAN.LSS", "PLAN.DAT"}},
    {"lpsolve",
     LPSOLVE_EXE,
     {},
     {"DA", "", "HET", "HET"},
     0,
     {"LPOUT.DAT.tmp{pid}_3", "BASIS.DAT.tmp{pid}_4", "HELP.VXN.tmp{pid}_1",
      "LPOUT.DAT.tmpZZZZZZZZ"},
     {"LPOUT.DAT", "BASIS.DAT"}},
    {"lprun",
     LPRUN_EXE,
     {"afiro.mps", "-q", "--keep", "--solution", "S.json", "--basis", "SAVED_BASIS_OF_AFIRO.DAT"},
     {},
     0,
     {"AFIRO.LPM.tmp{pid}", "S.json.tmp{pid}", "LPB{pid}.TMP", "INP.LOG.tmp{pid}_4",
      "AFIRO.LSM.tmp{pid}_2", "AFIRO.DAT.tmp{pid}_1", "LPTEMP.DAT.tmp{pid}_1",
      "AFIRO.LPM.tmpAAAAAAAA", "LPBAAAAA.TMP"},
     {"AFIRO.LPM", "AFIRO.DAT", "LPTEMP.DAT"}},
    {"lprun_solution",
     LPRUN_EXE,
     {"afiro.mps", "-q", "--keep", "--solution", "S.json"},
     {},
     0,
     {"AFIRO.LPM.tmp{pid}", "S.json.tmp{pid}", "LPOUT.DAT.tmp{pid}_3", "BASIS.DAT.tmp{pid}_4",
      "S.json.tmpAAAAAAAA"},
     {"AFIRO.LPM", "S.json", "LPOUT.DAT", "BASIS.DAT"}},
};
INSTANTIATE_TEST_SUITE_P(Cases, PlantedLinks, ::testing::ValuesIn(kPlantCases),
                         [](const auto& i) { return std::string(i.param.name); });

// ------------------------------------------------ write-protected outputs

struct ProtectedCase {
  const char* name;
  const char* exe;
  std::string args;  // for the shell
  std::vector<std::string> typed;
  const char* file;     // the write-protected output
  const char* message;  // the report (UTF-8)
};

class WriteProtected : public Dir, public ::testing::WithParamInterface<ProtectedCase> {};

TEST_P(WriteProtected, IsRefusedAndNothingIsReplaced) {
  const ProtectedCase& c = GetParam();
  copy_example("PLAN.MPS");
  put("afiro.mps", slurp(fs::path(MODELS_DIR) / "original/afiro.mps"));
  if (std::string(c.exe) == LPSOLVE_EXE) {
    copy_model("ADLITTLE.MPS");
    prepare("ADLITTLE.MPS", "ADLITTLE.DAT", 1);
  }
  put(c.file, "old bytes, write-protected\n");
  // Everything else may be read and the directory written by anyone; the
  // protected file belongs to the running user, or, for root (who may
  // write any file), to root while the run is made as nobody.
  ::chmod(dir_.c_str(), 0777);
  for (const auto& e : fs::directory_iterator(dir_)) ::chmod(e.path().c_str(), 0666);
  ::chmod(path(c.file).c_str(), 0444);
  const std::string as =
      ::geteuid() == 0 ? "setpriv --reuid=65534 --regid=65534 --clear-groups" : "";
  Files before = files();
  Outcome o = run(c.exe, c.typed, as, c.args);
  EXPECT_EQ(o.status, 2) << o.console;
  EXPECT_NE(o.console.find(c.message), std::string::npos) << o.console;
  Files after = files();
  // lpread's log is written before its listing is opened.
  if (std::string(c.file) != "INP.LOG") after.erase("INP.LOG"), before.erase("INP.LOG");
  EXPECT_EQ(after, before);
}

const ProtectedCase kProtectedCases[] = {
    {"lpreadListing",
     LPREAD_EXE,
     "",
     {"PLAN.MPS", "80"},
     "PLAN.LSS",
     "File error: file is write-protected and is not replaced - PLAN.LSS"},
    {"lpreadLog",
     LPREAD_EXE,
     "",
     {"PLAN.MPS", "80"},
     "INP.LOG",
     "File error: file is write-protected and is not replaced - INP.LOG"},
    {"lpsolveReport",
     LPSOLVE_EXE,
     "",
     {"DA", "", "HET", "HET"},
     "LPOUT.DAT",
     "File error: file is write-protected and is not replaced - LPOUT.DAT"},
    {"lprunSolution",
     LPRUN_EXE,
     "afiro.mps --solution S.json",
     {},
     "S.json",
     "lprun: файл S.json защищён от записи и не заменяется"},
    {"lprunModel",
     LPRUN_EXE,
     "--keep afiro.mps",
     {},
     "AFIRO.LPM",
     "lprun: файл AFIRO.LPM защищён от записи и не заменяется"},
};
INSTANTIATE_TEST_SUITE_P(Cases, WriteProtected, ::testing::ValuesIn(kProtectedCases),
                         [](const auto& i) { return std::string(i.param.name); });

// ------------------------------------------------ a failed write says why

// The converted model cannot be written (beyond the file size limit): the
// message gives the cause, the status is 2 and nothing is left.
TEST_F(Dir, LprunFailedWriteGivesItsCause) {
  put("afiro.mps", slurp(fs::path(MODELS_DIR) / "original/afiro.mps"));
  const Files before = files();
  Outcome o = run(LPRUN_EXE, {}, "trap '' XFSZ; ulimit -f 2;", "--keep afiro.mps");
  EXPECT_EQ(o.status, 2) << o.console;
  EXPECT_NE(o.console.find("lprun: файл AFIRO.LPM не пишется: превышен предельный размер файла"),
            std::string::npos)
      << o.console;
  EXPECT_EQ(files(), before);
}

// The report cannot be written (beyond the file size limit) after an
// optimal solve: the run ends with status 2 and its summary tells the stop,
// not the optimum that no report holds.
TEST_F(Dir, LprunReportNotWrittenIsNoOptimum) {
  put("afiro.mps", slurp(fs::path(MODELS_DIR) / "original/afiro.mps"));
  Outcome o = run(LPRUN_EXE, {}, "trap '' XFSZ; ulimit -f 2;", "afiro.mps");
  EXPECT_EQ(o.status, 2) << o.console;
  EXPECT_NE(o.console.find("lprun: lpsolve остановлен ошибкой файла"), std::string::npos)
      << o.console;
  EXPECT_NE(o.console.find("AFIRO: программа остановлена\n"), std::string::npos) << o.console;
  EXPECT_EQ(o.console.find("оптимальное решение"), std::string::npos) << o.console;
}

// The same limit where SIGXFSZ is not ignored (as in a plain shell): the
// programs ignore it themselves, so the write fails and is reported as
// above instead of the signal ending the run between a temporary file and
// its rename (which left the temporary and the lock file behind).
TEST_F(Dir, LprunBeyondFileSizeLimitIsAFileError) {
  put("afiro.mps", slurp(fs::path(MODELS_DIR) / "original/afiro.mps"));
  Outcome o = run(LPRUN_EXE, {}, "ulimit -f 2; env --default-signal=XFSZ", "afiro.mps");
  EXPECT_EQ(o.status, 2) << o.console;
  EXPECT_NE(o.console.find("lprun: lpsolve остановлен ошибкой файла"), std::string::npos)
      << o.console;
  for (const auto& [name, bytes] : files()) {
    EXPECT_EQ(name.find(".tmp"), std::string::npos) << name;
    EXPECT_NE(name, "LPPACK.LCK");
  }
}

}  // namespace
}  // namespace lp::safety
