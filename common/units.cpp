// Console, units and files: every byte the programs write or read passes here.
#include "common/units.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <istream>
#include <map>
#include <memory>
#include <ostream>
#include <set>

#include "common/cp866.h"
#include "common/dirlock.h"
#include "common/newfile.h"

namespace lp {
namespace {

namespace fs = std::filesystem;

// The package's version inside every program's file, so that a build can be
// identified: strings PROGRAM | grep lppack.
[[gnu::used]] constexpr char kVersionIdent[] = "@(#) lppack " LP_VERSION;

// Writes all of bytes to a file descriptor; false when it cannot.
bool write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

// Reads the whole of a file descriptor into a buffer of its own, with room
// for `expected` bytes at first (the file's size) and more when the file
// turns out longer; false on a read error. The buffer is not cleared first:
// only the bytes read count.
bool read_all(int fd, std::size_t expected, std::unique_ptr<char[]>& buf, std::size_t& size) {
  // One byte more than expected, so that the end is seen without a new buffer.
  std::size_t room = expected + 1;
  buf = std::make_unique_for_overwrite<char[]>(room);
  size = 0;
  for (;;) {
    if (size == room) {
      auto more = std::make_unique_for_overwrite<char[]>(2 * room);
      std::memcpy(more.get(), buf.get(), size);
      buf = std::move(more);
      room *= 2;
    }
    const ssize_t n = ::read(fd, buf.get() + size, room - size);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) return true;
    size += static_cast<std::size_t>(n);
  }
}

// One open unit. A file opened for reading is read whole when it is
// opened and served from memory; a new file collects its bytes in memory
// and writes them out in large pieces, the rest when it is closed.
struct Unit {
  std::string name;  // as the program gave it, code page 866, without trailing blanks
  fs::path path;     // the file's own path
  bool memory = false;  // a file held in memory (hold_in_memory)
  std::shared_ptr<const std::string> held;  // reading a file held in memory: its bytes
  NewFile out;       // writing: the file under its temporary name until it is kept
  FileKind kind = FileKind::text;
  bool writing = false;
  long lines_read = 0;
  std::unique_ptr<char[]> file;  // reading: the file's bytes, read whole at the open
  std::string_view in;           // reading: the bytes of file
  std::size_t pos = 0;           // reading: the next byte
  std::string data;              // writing: bytes not yet written
  bool failed = false;           // writing: a write failed
  bool written = false;          // writing: some bytes went to the file already
  int error = 0;                 // writing: errno of the failed write

  // Reading: the next n bytes, or fewer at the end of the file.
  std::string_view take(std::size_t n) {
    const std::size_t k = std::min(n, in.size() - pos);
    std::string_view got(in.data() + pos, k);
    pos += k;
    return got;
  }
  // Writing: the bytes go into the buffer (its room taken once, when the
  // file is opened), which is written out before it would have to grow.
  void put(std::string_view bytes) {
    if (memory) {
      data.append(bytes);
      return;
    }
    if (data.size() + bytes.size() > kBufferSize) flush();
    if (bytes.size() > kBufferSize) {
      write_out(bytes);
      return;
    }
    data.append(bytes);
  }
  // Two pieces, one after the other (a line's control bytes and its text).
  void put(std::string_view a, std::string_view b) {
    if (!memory && data.size() + a.size() + b.size() > kBufferSize) {
      put(a);
      put(b);
      return;
    }
    data.append(a);
    data.append(b);
  }
  void flush() {
    write_out(data);
    data.clear();
  }
  void write_out(std::string_view bytes) {
    if (failed) return;
    written = true;
    errno = 0;
    if (!write_all(out.fd, bytes)) {
      failed = true;
      error = errno;
    }
  }
  // Closes and removes the temporary file of a unit being written.
  void discard() { discard_file(out); }
  ~Unit() { discard(); }

  static constexpr std::size_t kBufferSize = 1 << 16;
  static constexpr std::size_t kMemoryRoom = 1 << 20;
};

// The screen and the keyboard: standard output and standard input through
// buffers of their own, or the streams a test routes them through.
struct Console {
  std::istream* in = nullptr;
  std::ostream* out = nullptr;
  std::string out_bytes;  // written, not yet on the screen
  std::string in_bytes;   // read from standard input, not yet taken
  std::size_t in_pos = 0;
  bool in_end = false;  // standard input has ended
  // Nothing written yet, or the last console action was a read: a
  // blank-controlled line then gets no CR LF in front.
  bool fresh = true;
  bool utf8 = false;

  // One typed line without its line end; false at the end of input.
  bool get_line(std::string& line) {
    if (in != nullptr) return static_cast<bool>(std::getline(*in, line));
    for (;;) {
      const std::size_t nl = in_bytes.find('\n', in_pos);
      if (nl != std::string::npos) {
        line.assign(in_bytes, in_pos, nl - in_pos);
        in_pos = nl + 1;
        return true;
      }
      if (in_end) {
        // A last line without its line end still counts.
        if (in_pos >= in_bytes.size()) return false;
        line.assign(in_bytes, in_pos, std::string::npos);
        in_pos = in_bytes.size();
        return true;
      }
      // More of standard input; what was taken is dropped first.
      in_bytes.erase(0, in_pos);
      in_pos = 0;
      char buf[4096];
      const ssize_t n = ::read(0, buf, sizeof buf);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        in_end = true;
      } else {
        in_bytes.append(buf, static_cast<std::size_t>(n));
      }
    }
  }
  void put(std::string_view bytes) {
    if (out != nullptr) {
      out->write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    } else {
      out_bytes.append(bytes);
    }
  }
  void flush() {
    if (out != nullptr) {
      out->flush();
    } else {
      write_all(1, out_bytes);
      out_bytes.clear();
    }
  }
};

struct State {
  Console console;
  std::map<int, std::unique_ptr<Unit>> units;
  // The files held in memory: each name with the bytes last kept under it
  // (none yet: a missing file).
  std::map<std::string, std::shared_ptr<const std::string>, std::less<>> memory;
  std::set<std::string> normal_end;
  bool charset_read = false;
  // The value of LP_CONSOLE_CHARSET when it names no character set known here.
  std::optional<std::string> bad_charset;
  // The last typed file name that was longer than its 13 characters, and
  // what was left of it.
  std::string cut_typed, cut_name;
  // A program of its own (run_main) ends at its stop by exiting; ending:
  // the units are being closed at the end.
  bool exit_at_end = false;
  bool ending = false;
  // The exit status of a stop that returns (stop_returning), for
  // run_program when the body has returned.
  std::optional<int> returned_stop;
};

// The console's character set from the environment; a console routed
// through other streams than standard input and output is no terminal.
void read_charset(State& s) {
  s.charset_read = true;
  const bool stdio = s.console.in == nullptr && s.console.out == nullptr;
  const bool terminals = stdio && ::isatty(0) == 1 && ::isatty(1) == 1;
  const char* override = std::getenv("LP_CONSOLE_CHARSET");
  // The locale counts only for a pair of terminals without the override:
  // it is looked up only then (each look-up walks the whole environment).
  const bool locale_counts = terminals && (override == nullptr || *override == '\0');
  const std::optional<Charset> cs =
      locale_counts ? choose_charset(override, std::getenv("LC_ALL"), std::getenv("LC_CTYPE"),
                                     std::getenv("LANG"), terminals)
                    : choose_charset(override, nullptr, nullptr, nullptr, terminals);
  s.console.utf8 = cs == Charset::utf8;
  s.bad_charset.reset();
  if (!cs) s.bad_charset = override;
}

State& state() {
  static State s;
  if (!s.charset_read) read_charset(s);
  return s;
}

// A character set's name folded for comparison: small letters, no hyphens
// or underscores ("UTF-8", "utf8" and "Utf_8" are alike).
std::string folded_charset(std::string_view name) {
  std::string v;
  for (const char c : name)
    if (c != '-' && c != '_') v += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return v;
}

// Writes bytes (code page 866) on the screen, in UTF-8 when asked for. The
// screen is flushed before every read of a typed line and at the end, not
// after every write.
void console_put(std::string_view bytes) {
  Console& c = state().console;
  if (c.utf8) {
    c.put(from_cp866(bytes));
  } else {
    c.put(bytes);
  }
}

void console_flush() {
  state().console.flush();
}

// Two values that print alike: the same kind and the same bits.
bool same_value(const Out& a, const Out& b) {
  const auto& x = a.value();
  const auto& y = b.value();
  if (x.index() != y.index()) return false;
  if (const double* d = std::get_if<double>(&x)) {
    const double e = std::get<double>(y);
    return std::memcmp(d, &e, sizeof e) == 0;
  }
  return x == y;
}

// The lines of the last write on the console, kept so that the same write
// to a file next (the iteration log goes to the console and then to the
// report) is not formatted a second time.
struct LastConsoleWrite {
  bool valid = false;
  std::string layout;
  OutList values;
  std::vector<std::string> lines;

  bool same(std::string_view l, const OutList& v) const {
    if (!valid || layout != l || values.size() != v.size()) return false;
    for (std::size_t k = 0; k < v.size(); ++k)
      if (!same_value(values[k], v[k])) return false;
    return true;
  }
};

LastConsoleWrite& last_console_write() {
  static LastConsoleWrite w;
  return w;
}

std::string strip_cr(std::string line) {
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

fs::path path_of(std::string_view name) {
  return fs::path(from_cp866(name));
}

// The file error report after a failed write: the cause when the system
// names one that the user can act on.
[[noreturn]] void write_failed(const std::string& name, int err) {
  const std::string cause = write_cause(err);
  file_error(cause.empty() ? "file could not be written" : cause + ": file could not be written",
             name);
}

Unit* find_unit(int unit) {
  auto& u = state().units;
  auto it = u.find(unit);
  return it == u.end() ? nullptr : it->second.get();
}

// The text unit the last line was written to, so that the lines of a
// listing reach it without a look-up each, and the text unit the last line
// was read from, for the cards of a model in the same way; both forgotten
// whenever a unit is opened or closed.
struct LineUnit {
  int unit = 0;
  Unit* u = nullptr;
};
LineUnit& line_unit() {
  static LineUnit c;
  return c;
}
LineUnit& read_line_unit() {
  static LineUnit c;
  return c;
}
void forget_line_unit() {
  line_unit() = LineUnit{};
  read_line_unit() = LineUnit{};
}

// Reads one typed line; the end of standard input is an error, not an answer.
std::string console_line() {
  Console& c = state().console;
  // Everything written so far is on the screen before the answer is read.
  console_flush();
  std::string line;
  // At the end of input nothing was typed, so the cursor still stands after
  // the question: the report takes a line of its own.
  if (!c.get_line(line))
    file_error("end of input while a typed line was awaited", "console (standard input)");
  c.fresh = true;
  line = strip_cr(std::move(line));
  if (c.utf8) line = to_cp866(line);
  return line;
}

// Asks for a file name when a file is opened with a blank name.
std::string name_or_ask(std::string_view name) {
  std::string n = trim_name(name);
  while (n.find_first_not_of(' ') == std::string::npos) {
    Console& c = state().console;
    console_put(c.fresh ? "" : "\r\n");
    console_put("File name missing or blank - Please enter name");
    c.fresh = false;
    n = trim_name(console_line());
  }
  return n;
}

// Code page 866 letters folded to one case (Latin and Cyrillic).
std::string fold_case(std::string_view s) {
  std::string f(s);
  for (char& ch : f) {
    auto c = static_cast<unsigned char>(ch);
    if (c >= 'a' && c <= 'z')
      c = static_cast<unsigned char>(c - 'a' + 'A');
    else if (c >= 0xA0 && c <= 0xAF)
      c = static_cast<unsigned char>(c - 0x20);  // а..п
    else if (c >= 0xE0 && c <= 0xEF)
      c = static_cast<unsigned char>(c - 0x50);  // р..я
    else if (c == 0xF1)
      c = 0xF0;  // ё
    ch = static_cast<char>(c);
  }
  return f;
}

// A file beside the named one whose name differs from it only in case.
std::string other_case(const fs::path& p) {
  fs::path dir = p.parent_path();
  std::string want = fold_case(to_cp866(p.filename().string()));
  std::error_code ec;
  fs::directory_iterator it(dir.empty() ? fs::path(".") : dir, ec);
  for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
    std::string n = to_cp866(it->path().filename().string());
    if (fold_case(n) == want && it->is_regular_file(ec)) return n;
  }
  return {};
}

// The file error report for a file that must exist and does not, with what
// the user can do about it.
[[noreturn]] void missing_file(const std::string& n, const fs::path& p) {
  State& st = state();
  std::string what = "file does not exist";
  const std::string base = to_cp866(p.filename().string());
  if (!st.cut_typed.empty() && n == st.cut_name) {
    what += " (the typed name is longer than the 13 characters a name holds and was cut to \"" + n +
            "\")";
  } else if (std::string other = other_case(p); !other.empty()) {
    what += " (" + other + ", whose name differs only in case, does)";
  } else if (base == "LPTEMP.DAT") {
    what += " (run lpstart first)";
  } else if (base == "BASIS.DAT") {
    what += " (run lpsolve first)";
  }
  file_error(what, n);
}

Unit& writable_unit(int unit) {
  Unit* u = find_unit(unit);
  if (u == nullptr) {
    // A write to a unit that is not open opens it as a new text file whose
    // name the user types.
    Console& c = state().console;
    console_put(c.fresh ? "" : "\r\n");
    console_put("UNIT " + std::to_string(unit) + "? ");
    c.fresh = false;
    std::string n = console_line();
    open_new(unit, n, FileKind::text);
    u = find_unit(unit);
  }
  if (!u->writing) file_error("file is open for reading, not writing", u->name);
  return *u;
}

Unit& readable_unit(int unit, FileKind kind) {
  Unit* u = find_unit(unit);
  if (u == nullptr)
    file_error("unit " + std::to_string(unit) + " is not open", "unit " + std::to_string(unit));
  if (u->writing) file_error("file is open for writing, not reading", u->name);
  if (u->kind != kind)
    file_error(kind == FileKind::record ? "not a record file" : "not a text file", u->name);
  return *u;
}

// Closes every unit at the end of a run. After a stop code, text files keep
// what was written; a record file that was being written is incomplete and is
// never left behind. After a file error report (discard) no file is replaced:
// every file being written is discarded and the older one stays. A close that
// fails is itself a file error report; the units after it are discarded.
// Returns false when a close failed.
bool close_all(bool discard) {
  auto& units = state().units;
  std::vector<int> open;
  for (auto& [k, u] : units) open.push_back(k);
  bool ok = true;
  for (int k : open) {
    Unit* u = find_unit(k);
    if (u == nullptr) continue;
    bool keep = !(u->writing && (discard || u->kind == FileKind::record));
    try {
      close_unit(k, keep);
    } catch (const Stop&) {
      ok = false;
      discard = true;
    }
  }
  Console& c = state().console;
  if (!c.fresh) console_put("\r\n");
  c.fresh = true;
  console_flush();
  return ok;
}

[[noreturn]] void end_program(int status) {
  console_flush();
  State& st = state();
  if (st.exit_at_end && !st.ending) {
    // The end that run_program gives after it catches the stop, without
    // unwinding the run: every unit closed, then the exit status.
    st.ending = true;
    if (!close_all(status == 2)) status = 2;
    std::exit(status);
  }
  throw Stop{status};
}

}  // namespace

void set_normal_end(std::initializer_list<std::string_view> codes) {
  state().normal_end.clear();
  for (auto c : codes) state().normal_end.insert(std::string(c));
}

int run_program(const std::function<void()>& body) {
  // Installed before main already; again here for a host that has changed them.
  catch_interrupts();
  int status = 0;
  state().returned_stop.reset();
  try {
    try {
      // An unknown console character set is a setting error, before any dialogue.
      if (const std::optional<std::string>& bad = state().bad_charset) {
        // Only a short value of plain characters is shown back.
        const bool plain = bad->size() <= 12 && std::all_of(bad->begin(), bad->end(), [](char ch) {
                             return ch > ' ' && ch < 0x7F;
                           });
        setting_error("unknown character set" + (plain ? " " + *bad : std::string()) +
                          ": it must be UTF-8 or CP866",
                      "LP_CONSOLE_CHARSET");
      }
      body();
      if (const std::optional<int>& returned = state().returned_stop) status = *returned;
    } catch (const FieldError& e) {
      file_error(e.what(), "input");
    }
  } catch (const Stop& s) {
    status = s.status;
  } catch (const std::exception& e) {
    Console& c = state().console;
    console_put(c.fresh ? "" : "\r\n");
    console_put(std::string("Internal error: ") + e.what());
    c.fresh = false;
    status = 3;
  }
  state().returned_stop.reset();
  // A close that fails ends the run with the file error report's status.
  state().ending = true;
  if (!close_all(status == 2)) status = 2;
  state().ending = false;
  return status;
}

int run_main(const std::function<void()>& body) {
  state().exit_at_end = true;
  // The program holds the lock on the directory's package files from
  // before it reads or writes the first of them to its end; while another
  // run holds it, the program says so once on standard error and waits
  // (an interrupt ends the wait).
  return run_program([&body] {
    lock_directory(program_invocation_short_name, -1.0, state().console.utf8, 2);
    body();
  });
}

void open_old(int unit, std::string_view name, FileKind kind) {
  std::string n = name_or_ask(name);
  if (find_unit(unit) != nullptr) close_unit(unit, true);
  auto u = std::make_unique<Unit>();
  u->name = n;
  u->path = path_of(n);
  u->kind = kind;
  State& s = state();
  if (auto held = s.memory.find(n); held != s.memory.end()) {
    if (held->second == nullptr) missing_file(n, u->path);
    u->memory = true;
    u->held = held->second;
    u->in = *u->held;
    forget_line_unit();
    s.units[unit] = std::move(u);
    return;
  }
  std::error_code ec;
  if (!fs::is_regular_file(u->path, ec)) missing_file(n, u->path);
  // The whole file at once.
  const int fd = ::open(u->path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) file_error("file cannot be opened for reading", n);
  struct stat st {};
  std::size_t expected = 0;
  if (::fstat(fd, &st) == 0 && st.st_size > 0) expected = static_cast<std::size_t>(st.st_size);
  std::size_t size = 0;
  const bool ok = read_all(fd, expected, u->file, size);
  ::close(fd);
  if (!ok) file_error("file cannot be opened for reading", n);
  u->in = std::string_view(u->file.get(), size);
  forget_line_unit();
  state().units[unit] = std::move(u);
}

void open_new(int unit, std::string_view name, FileKind kind) {
  std::string n = name_or_ask(name);
  if (find_unit(unit) != nullptr) close_unit(unit, true);
  auto u = std::make_unique<Unit>();
  u->name = n;
  u->path = path_of(n);
  u->kind = kind;
  u->writing = true;
  if (state().memory.count(n) != 0) {
    u->memory = true;
    // Room for a long listing at once (pages are taken only as it fills
    // them), so that it is not copied over as it grows.
    u->data.reserve(Unit::kMemoryRoom);
    forget_line_unit();
    state().units[unit] = std::move(u);
    return;
  }
  // A file the user could not open for writing is not replaced either.
  if (replace_refusal(u->path) != 0) file_error("file is write-protected and is not replaced", n);
  if (const int err = create_beside(u->path, u->out); err != 0) {
    if (err == ENOSPC || err == EDQUOT) write_failed(n, err);
    file_error("file cannot be created", n);
  }
  u->data.reserve(Unit::kBufferSize);
  forget_line_unit();
  state().units[unit] = std::move(u);
}

void close_unit(int unit, bool keep) {
  auto& units = state().units;
  auto it = units.find(unit);
  if (it == units.end()) return;
  forget_line_unit();
  std::unique_ptr<Unit> u = std::move(it->second);
  units.erase(it);
  if (!u->writing) {
    // Deleting a file that was opened for reading removes it.
    if (!keep && u->memory) {
      state().memory[u->name] = nullptr;
    } else if (!keep) {
      std::error_code ec;
      fs::remove(u->path, ec);
    }
    return;
  }
  if (!keep) {
    u->discard();
    return;
  }
  if (u->memory) {
    if (u->kind == FileKind::text) u->put("\r\n");
    state().memory[u->name] = std::make_shared<const std::string>(std::move(u->data));
    return;
  }
  // A text file ends with a line end, which suits every tool.
  if (u->kind == FileKind::text) u->put("\r\n");
  // A file that holds these bytes already stays (all of them are still in
  // the buffer).
  if (!u->written && !u->failed && target_holds(u->out, u->data)) {
    u->discard();
    return;
  }
  u->flush();
  if (u->failed) {
    u->discard();
    write_failed(u->name, u->error);
  }
  if (const int err = keep_file(u->out); err != 0) write_failed(u->name, err);
}

bool unit_open(int unit) {
  return find_unit(unit) != nullptr;
}

std::string unit_name(int unit) {
  Unit* u = find_unit(unit);
  return u == nullptr ? std::string() : u->name;
}

void write(int unit, std::string_view layout, const OutList& values) {
  // One text written whole as its line ("(A)", as the reports write their
  // lines): the line goes out as it stands, without the formatter.
  if (values.size() == 1 && layout == "(A)") {
    if (const auto* text = std::get_if<std::string>(&values.front().value()))
      return write_line(unit, *text);
  }
  LastConsoleWrite& last = last_console_write();
  // A write without values: its lines as the layout gave them the first time.
  if (values.empty()) {
    last.valid = false;
    if (unit == kConsole) {
      const std::vector<std::string>& lines = lines_without_values(layout);
      Console& c = state().console;
      for (const auto& line : lines) {
        const char control = line.empty() ? ' ' : line.front();
        console_put(line_front(control, c.fresh));
        if (!line.empty()) console_put(std::string_view(line).substr(1));
        c.fresh = false;
      }
      return;
    }
    Unit& u = writable_unit(unit);
    if (u.kind != FileKind::text) file_error("not a text file", u.name);
    for (const auto& line : lines_without_values(layout)) {
      const char control = line.empty() ? ' ' : line.front();
      u.put(line_front(control, false),
            line.empty() ? std::string_view() : std::string_view(line).substr(1));
    }
    if (u.failed) write_failed(u.name, u.error);
    return;
  }
  if (unit == kConsole) {
    last.valid = false;
    last.lines = format_lines(layout, values);
    // All lines of the write go out in one piece.
    Console& c = state().console;
    std::string bytes;
    for (const auto& line : last.lines) {
      bytes += line_bytes(line, c.fresh);
      c.fresh = false;
    }
    console_put(bytes);
    last.layout.assign(layout);
    last.values = values;
    last.valid = true;
    return;
  }
  Unit& u = writable_unit(unit);
  if (u.kind != FileKind::text) file_error("not a text file", u.name);
  std::vector<std::string> formatted;
  const bool repeated = last.same(layout, values);
  if (!repeated) formatted = format_lines(layout, values);
  last.valid = false;
  for (const auto& line : repeated ? last.lines : formatted) {
    const char control = line.empty() ? ' ' : line.front();
    u.put(line_front(control, false),
          line.empty() ? std::string_view() : std::string_view(line).substr(1));
  }
  if (u.failed) write_failed(u.name, u.error);
}

void write_line(int unit, std::string_view line) {
  last_console_write().valid = false;
  // The bytes of the line control, then the rest of the line.
  const char control = line.empty() ? ' ' : line.front();
  const std::string_view rest = line.empty() ? std::string_view() : line.substr(1);
  if (unit == kConsole) {
    Console& c = state().console;
    const std::string_view front = line_front(control, c.fresh);
    c.fresh = false;
    // Standard output in code page 866 (the usual case): both pieces
    // straight into its buffer.
    if (c.out == nullptr && !c.utf8) {
      c.out_bytes.append(front).append(rest);
      return;
    }
    console_put(front);
    console_put(rest);
    return;
  }
  LineUnit& last = line_unit();
  if (last.u == nullptr || last.unit != unit) {
    Unit& w = writable_unit(unit);
    if (w.kind != FileKind::text) file_error("not a text file", w.name);
    last = {unit, &w};
  }
  Unit& u = *last.u;
  u.put(line_front(control, false), rest);
  if (u.failed) write_failed(u.name, u.error);
}

bool read_line(int unit, std::string& line) {
  if (unit == kConsole) {
    line = console_line();
    return true;
  }
  LineUnit& last = read_line_unit();
  if (last.u == nullptr || last.unit != unit) last = {unit, &readable_unit(unit, FileKind::text)};
  Unit& u = *last.u;
  // Up to the next line end; a last line without one still counts.
  if (u.pos >= u.in.size()) return false;
  const std::size_t nl = u.in.find('\n', u.pos);
  const std::size_t end = nl == std::string_view::npos ? u.in.size() : nl;
  std::size_t length = end - u.pos;
  if (length > 0 && u.in[end - 1] == '\r') --length;
  // The bytes go into the room the line already has (a clear keeps it).
  line.clear();
  line.append(u.in.data() + u.pos, length);
  u.pos = nl == std::string_view::npos ? u.in.size() : nl + 1;
  ++u.lines_read;
  return true;
}

long line_number(int unit) {
  Unit* u = find_unit(unit);
  return u == nullptr ? 0 : u->lines_read;
}

void read(int unit, std::string_view layout, const InList& targets) {
  auto next = [unit]() {
    std::string line;
    if (!read_line(unit, line)) file_error("end of file", unit_name(unit));
    return line;
  };
  try {
    parse_lines(layout, next, targets);
  } catch (const FieldError& e) {
    if (unit == kConsole)
      file_error(std::string("typed line: ") + e.what(), "console (standard input)");
    std::string what = std::string(e.what()) + " in line " + std::to_string(line_number(unit)) +
                       utf8_hint(e.what(), unit_name(unit));
    file_error(what, unit_name(unit));
  }
}

void write_record(int unit, std::span<const std::uint8_t> bytes) {
  Unit& u = writable_unit(unit);
  if (u.kind != FileKind::record) file_error("not a record file", u.name);
  std::uint8_t len[4];
  auto n = static_cast<std::uint32_t>(bytes.size());
  for (int k = 0; k < 4; ++k) len[k] = static_cast<std::uint8_t>(n >> (8 * k));
  const std::string_view frame(reinterpret_cast<const char*>(len), 4);
  u.put(frame);
  u.put(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  u.put(frame);
  if (u.failed) write_failed(u.name, u.error);
}

namespace {

// Reads a 4-byte length of a record frame; false at a clean end of file.
bool read_length(Unit& u, std::uint32_t& n, bool end_allowed) {
  const std::string_view got = u.take(4);
  if (got.empty() && end_allowed) return false;
  if (got.size() != 4) file_error("record file ends inside a record", u.name);
  const auto* b = reinterpret_cast<const std::uint8_t*>(got.data());
  n = static_cast<std::uint32_t>(b[0]) | (static_cast<std::uint32_t>(b[1]) << 8) |
      (static_cast<std::uint32_t>(b[2]) << 16) | (static_cast<std::uint32_t>(b[3]) << 24);
  return true;
}

// The next record's bytes in the unit's buffer (valid while the unit is open).
std::span<const std::uint8_t> read_framed(Unit& u, std::size_t max_size, std::size_t exact,
                                          bool want_exact) {
  std::uint32_t n = 0;
  if (!read_length(u, n, true)) file_error("end of file: a record is missing", u.name);
  const auto pos = static_cast<std::uintmax_t>(u.pos);
  const auto size = static_cast<std::uintmax_t>(u.in.size());
  if (n > max_size || pos + n + 4 > size) {
    if (pos + n + 4 > size) file_error("record file ends inside a record", u.name);
    file_error("record longer than expected (" + std::to_string(n) + " bytes)", u.name);
  }
  if (want_exact && n != exact)
    file_error("record of " + std::to_string(n) + " bytes where " + std::to_string(exact) +
                   " were expected",
               u.name);
  const std::string_view body = u.take(n);
  if (body.size() != n) file_error("record file ends inside a record", u.name);
  std::uint32_t tail = 0;
  read_length(u, tail, false);
  if (tail != n) file_error("damaged record frame (lengths disagree)", u.name);
  return {reinterpret_cast<const std::uint8_t*>(body.data()), body.size()};
}

std::vector<std::uint8_t> record_copy(std::span<const std::uint8_t> bytes) {
  return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
}

}  // namespace

std::vector<std::uint8_t> read_record(int unit, std::size_t size) {
  return record_copy(read_record_view(unit, size));
}

std::span<const std::uint8_t> read_record_view(int unit, std::size_t size) {
  Unit& u = readable_unit(unit, FileKind::record);
  return read_framed(u, size, size, true);
}

std::vector<std::uint8_t> read_record_any(int unit, std::size_t max_size) {
  Unit& u = readable_unit(unit, FileKind::record);
  return record_copy(read_framed(u, max_size, 0, false));
}

std::string record_fault(int unit, std::initializer_list<std::uint32_t> lengths) {
  Unit& u = readable_unit(unit, FileKind::record);
  // The frames are looked at in memory; the position stays where it is.
  const auto size = static_cast<std::uintmax_t>(u.in.size());
  std::uintmax_t at = u.pos;
  auto word = [&u, &at, size](std::uint32_t& n) {
    if (at + 4 > size) return false;
    const auto* b = reinterpret_cast<const std::uint8_t*>(u.in.data() + at);
    n = static_cast<std::uint32_t>(b[0]) | (static_cast<std::uint32_t>(b[1]) << 8) |
        (static_cast<std::uint32_t>(b[2]) << 16) | (static_cast<std::uint32_t>(b[3]) << 24);
    at += 4;
    return true;
  };
  auto pos = at;
  std::string fault;
  for (std::uint32_t want : lengths) {
    std::uint32_t n = 0, tail = 0;
    if (!word(n)) {
      fault = pos == 0 && size == 0 ? "the file is empty, a record is missing"
                                    : "end of file: a record is missing";
      break;
    }
    if (pos + 8 + n > size) {
      fault = "record file ends inside a record";
      break;
    }
    if (want != 0 && n != want) {
      fault = "record of " + std::to_string(n) + " bytes where " + std::to_string(want) +
              " were expected";
      break;
    }
    at += n;
    if (!word(tail) || tail != n) {
      fault = "damaged record frame (lengths disagree)";
      break;
    }
    pos += 8 + n;
  }
  return fault;
}

bool at_end(int unit) {
  Unit& u = readable_unit(unit, FileKind::record);
  return u.pos >= u.in.size();
}

bool ask_yes_no(std::string_view question_layout) {
  write(kConsole, question_layout);
  std::string answer(1, ' ');
  read(kConsole, "(A1)", {answer});
  return answer[0] == 'D';
}

std::string ask_file_name(std::string_view question_layout) {
  write(kConsole, question_layout);
  std::string line = console_line();
  std::string name = line.substr(0, std::min<std::size_t>(13, line.size()));
  name.resize(13, ' ');
  // A longer name is cut; a file error about the cut name says so.
  State& st = state();
  if (trim_name(line).size() > 13) {
    st.cut_typed = trim_name(line);
    st.cut_name = trim_name(name);
  } else {
    st.cut_typed.clear();
    st.cut_name.clear();
  }
  return name;
}

void pause() {
  write(kConsole, "(' Pause.'/' Please press <return> to continue.')");
  console_line();
}

void stop(std::string_view code) {
  Console& c = state().console;
  console_put(c.fresh ? "" : "\r\n");
  console_put(code);
  c.fresh = false;
  end_program(state().normal_end.count(std::string(code)) ? 0 : 1);
}

void stop_returning(std::string_view code) {
  Console& c = state().console;
  console_put(c.fresh ? "" : "\r\n");
  console_put(code);
  c.fresh = false;
  const int status = state().normal_end.count(std::string(code)) ? 0 : 1;
  State& st = state();
  if (st.exit_at_end && !st.ending) end_program(status);
  console_flush();
  st.returned_stop = status;
}

void stop() {
  Console& c = state().console;
  console_put(c.fresh ? "" : "\r\n");
  console_put("Stop - Program terminated.");
  c.fresh = false;
  end_program(1);
}

void file_error(std::string_view what, std::string_view file) {
  Console& c = state().console;
  console_put(c.fresh ? "" : "\r\n");
  console_put("File error: " + std::string(what) + " - " + std::string(file));
  c.fresh = false;
  end_program(2);
}

std::string utf8_hint(std::string_view text, std::string_view file) {
  // UTF-8 writes a Cyrillic letter as two bytes, D0 or D1 and a continuation
  // byte; in code page 866 such a pair is a box-drawing character and a letter.
  for (std::size_t k = 0; k + 1 < text.size(); ++k) {
    auto a = static_cast<unsigned char>(text[k]);
    auto b = static_cast<unsigned char>(text[k + 1]);
    if ((a == 0xD0 || a == 0xD1) && b >= 0x80 && b <= 0xBF)
      return "; the file looks like UTF-8, but the package reads code page 866: iconv -f UTF-8 -t "
             "CP866 " +
             std::string(file) + " > " + std::string(file) + ".866";
  }
  return {};
}

void setting_error(std::string_view what, std::string_view setting) {
  Console& c = state().console;
  console_put(c.fresh ? "" : "\r\n");
  console_put("Setting error: " + std::string(what) + " - " + std::string(setting));
  c.fresh = false;
  end_program(2);
}

std::string trim_name(std::string_view buffer) {
  std::size_t e = buffer.find_last_not_of(' ');
  return e == std::string_view::npos ? std::string() : std::string(buffer.substr(0, e + 1));
}

bool read_file_whole(const std::string& path, FileBytes& bytes) {
  bytes = FileBytes{};
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st {};
  const std::size_t expected =
      ::fstat(fd, &st) == 0 && st.st_size > 0 ? static_cast<std::size_t>(st.st_size) : 4095;
  const bool read = read_all(fd, expected, bytes.data, bytes.size);
  ::close(fd);
  if (!read) bytes = FileBytes{};
  return read;
}

void hold_in_memory(std::string_view name) {
  state().memory.emplace(trim_name(name), nullptr);
}

bool held_in_memory(std::string_view name) {
  const auto& m = state().memory;
  return !m.empty() && m.find(trim_name(name)) != m.end();
}

const std::string* memory_file(std::string_view name) {
  const auto& m = state().memory;
  if (m.empty()) return nullptr;
  const auto it = m.find(trim_name(name));
  return it == m.end() ? nullptr : it->second.get();
}

void put_memory_file(std::string_view name, std::string bytes) {
  state().memory[trim_name(name)] = std::make_shared<const std::string>(std::move(bytes));
}

bool file_exists(std::string_view name) {
  if (held_in_memory(name)) return memory_file(name) != nullptr;
  std::error_code ec;
  return fs::exists(path_of(trim_name(name)), ec);
}

bool same_file(std::string_view a, std::string_view b) {
  // A file held in memory is the same file as its own name only.
  if (held_in_memory(a) || held_in_memory(b)) return trim_name(a) == trim_name(b);
  std::error_code ec;
  bool eq = fs::equivalent(path_of(trim_name(a)), path_of(trim_name(b)), ec);
  return !ec && eq;
}

std::optional<Charset> choose_charset(const char* lp_console_charset, const char* lc_all,
                                      const char* lc_ctype, const char* lang, bool terminals) {
  if (lp_console_charset != nullptr && *lp_console_charset != '\0') {
    const std::string v = folded_charset(lp_console_charset);
    if (v == "utf8") return Charset::utf8;
    if (v == "cp866" || v == "ibm866") return Charset::cp866;
    return std::nullopt;
  }
  if (!terminals) return Charset::cp866;
  // The locale in force for characters: the first variable set and not empty.
  const char* locale = nullptr;
  for (const char* v : {lc_all, lc_ctype, lang})
    if (v != nullptr && *v != '\0') {
      locale = v;
      break;
    }
  if (locale == nullptr) return Charset::cp866;
  // language_TERRITORY.CODESET@modifier: the code set after the point.
  std::string_view l(locale);
  const std::size_t dot = l.find('.');
  if (dot == std::string_view::npos) return Charset::cp866;
  std::string_view codeset = l.substr(dot + 1);
  codeset = codeset.substr(0, codeset.find('@'));
  return folded_charset(codeset) == "utf8" ? Charset::utf8 : Charset::cp866;
}

void set_console(std::istream* in, std::ostream* out) {
  Console& c = state().console;
  // What the screen's own buffer holds goes to standard output first.
  if (c.out == nullptr) c.flush();
  c.in = in;
  c.out = out;
  c.fresh = true;
  read_charset(state());
}

void reset_units() {
  auto& units = state().units;
  for (auto& [k, u] : units) u->discard();
  forget_line_unit();
  units.clear();
  state().console.fresh = true;
}

void forget_memory_files() {
  state().memory.clear();
}

}  // namespace lp
