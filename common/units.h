// Console, units and files.
//
// Unit 0 is the console (standard output and standard input); units 1 to 9
// are named files in the current directory, opened and closed by the
// programs; unit 6 is never opened, so a write to it asks for a file name.
// Text files hold lines whose separator comes before each line (the line
// control of the layout strings); record files hold framed records.
//
// A file opened as new is written under a temporary name in the same
// directory and takes its own name only when it is closed and kept, so that
// no file is ever left half written and no older file is lost before the new
// one is complete.
//
// Every way a program ends goes through an exception (Stop) that
// run_program turns into the exit status (the normal end of a program run
// inside another returns instead, see stop_returning), or, in a program's own process
// (run_main), through the same close of every unit and the exit there:
// 0 for the program's normal-end code, 1 for any other stop, 2 after a file
// error report. A run
// that ends with the file error report replaces no file. A run interrupted
// by SIGINT, SIGTERM or SIGHUP removes its temporary files and exits with
// 128 + the signal number.
#pragma once

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/layout.h"

namespace lp {

inline constexpr int kConsole = 0;

enum class FileKind { text, record };

// How a program ended; thrown by stop() and file_error(), caught by
// run_program (except where run_main ends the process at the stop).
struct Stop {
  int status;
};

// The program's normal-end stop codes (exit status 0), for example {"30"}.
void set_normal_end(std::initializer_list<std::string_view> codes);

// Runs a program's body, closes every unit and returns the exit status.
int run_program(const std::function<void()>& body);
// The same for the main function of a program: a stop ends the process
// there, with every unit closed as run_program closes them and the same
// exit status, instead of unwinding the run back to main (which costs more
// than the rest of a short run's end). Not for runs inside another program.
int run_main(const std::function<void()>& body);

// Opens a unit on a named file (name in code page 866; trailing blanks are
// not part of it). An all-blank name asks for the name on the console.
// open_old: the file must exist. open_new: written whole at close.
void open_old(int unit, std::string_view name, FileKind kind);
void open_new(int unit, std::string_view name, FileKind kind);
// Closes a unit, keeping or deleting the file. Closing a closed unit is a no-op.
void close_unit(int unit, bool keep = true);
bool unit_open(int unit);
// The name under which a unit is open (for messages).
std::string unit_name(int unit);

// Writes and reads with layout strings (every dialogue and every report goes through them).
void write(int unit, std::string_view layout, const OutList& values = {});
// Writes one line that is already laid out, its line-control character
// first, on the console or a text file: the same bytes as
// write(unit, "(A)", {line}).
void write_line(int unit, std::string_view line);
void read(int unit, std::string_view layout, const InList& targets = {});
// Reads one raw line of a text unit (without its line end); false at end of file.
bool read_line(int unit, std::string& line);
// Line number of the last line read from a text unit (for error reports).
long line_number(int unit);

// Record files: one record per call. A read asks for exactly `size` bytes;
// a record of another length, a damaged frame or the end of the file is a
// file error report naming the file.
void write_record(int unit, std::span<const std::uint8_t> bytes);
std::vector<std::uint8_t> read_record(int unit, std::size_t size);
// The same record read without a copy: its bytes where the unit holds the
// file, valid until the unit is closed.
std::span<const std::uint8_t> read_record_view(int unit, std::size_t size);
// Reads the next record whatever its length, at most max_size bytes.
std::vector<std::uint8_t> read_record_any(int unit, std::size_t max_size);
// Checks the frames of the next records of a record file without reading
// them (the position stays where it was): one record for each length given,
// whole and well framed, of that length (0: any length). Returns what is
// wrong, or an empty text. Tells a file of the package from any other file
// before its records are read.
std::string record_fault(int unit, std::initializer_list<std::uint32_t> lengths);
// True when a record file has no record left.
bool at_end(int unit);

// Dialogue helpers.
bool ask_yes_no(std::string_view question_layout);
// Prints the question and reads 13 characters with "(13A1)".
std::string ask_file_name(std::string_view question_layout);
void pause();

[[noreturn]] void stop(std::string_view code);
// The same end as stop(code), for the last step of a program: it returns,
// and its caller returns straight through the program's steps to
// run_program, which gives the stop's exit status (no exception is
// unwound through the run; the objects of the run are taken apart on the
// way back as they would be by the unwinding). Nothing may be written
// after it. In a program's own process (run_main) it ends the process
// there, as stop(code) does.
void stop_returning(std::string_view code);
[[noreturn]] void stop();
// The file error report: one line naming the error and the file, then the end.
// Every file the run was writing is discarded: the older files stay as they
// were.
[[noreturn]] void file_error(std::string_view what, std::string_view file);
// The report of a setting the program cannot run with (an environment
// variable): one line naming the error and the setting, then the end with
// exit status 2, as after a file error.
[[noreturn]] void setting_error(std::string_view what, std::string_view setting);

// For a file error report that quotes a field of a text file: the hint
// that the file seems to be in UTF-8 and how to convert it, or nothing.
std::string utf8_hint(std::string_view text, std::string_view file);

// Files held in memory: a name given here (code page 866, without trailing
// blanks) stands, for every program of this process, for a file that lives
// in memory only. Opened for reading it serves the bytes last kept under
// that name (a missing file when none were); opened as new it collects its
// bytes and keeps them at the close, where a file on disk would take its
// name; a file on disk of the same name is neither read nor touched. lprun
// holds the intermediate files of its programs there; they outlast
// reset_units (between the programs of one run) until forget_memory_files.
void hold_in_memory(std::string_view name);
bool held_in_memory(std::string_view name);
// The bytes kept under a name held in memory; nullptr when the name is not
// held or nothing has been kept under it.
const std::string* memory_file(std::string_view name);
// Keeps bytes under a name held in memory (as a program's close would).
void put_memory_file(std::string_view name, std::string bytes);
void forget_memory_files();

// True when a file of this name exists (name in code page 866).
bool file_exists(std::string_view name);
// True when both names lead to the same existing file (any path to it).
bool same_file(std::string_view a, std::string_view b);

// The name of a 13-character name buffer: the characters before trailing blanks.
std::string trim_name(std::string_view buffer);

// Files outside the units, by their paths as the system takes them (for
// lprun, which reads its input and the listing whole; it writes its own
// files by replace_file, common/newfile.h). The bytes of a file read
// whole, in storage that is not cleared first.
struct FileBytes {
  std::unique_ptr<char[]> data;
  std::size_t size = 0;
  std::string_view view() const { return {data.get(), size}; }
};
// False (and no bytes) when the file cannot be opened or read.
bool read_file_whole(const std::string& path, FileBytes& bytes);

// The character set of the console. Files are code page 866 always.
enum class Charset { cp866, utf8 };
// The console's character set: LP_CONSOLE_CHARSET when it is set and not
// empty ("UTF-8" or "CP866", in any case, with or without the hyphen;
// any other value answers nothing, an error); otherwise UTF-8 when standard
// input and output are both terminals and the locale names UTF-8 (the first
// of LC_ALL, LC_CTYPE and LANG that is set and not empty); otherwise code
// page 866, so that pipes and files see the same bytes whatever the locale.
// Null pointers stand for unset variables.
std::optional<Charset> choose_charset(const char* lp_console_charset, const char* lc_all,
                                      const char* lc_ctype, const char* lang, bool terminals);

// Tests: route the console through these streams (nullptr restores stdio)
// and forget every unit.
void set_console(std::istream* in, std::ostream* out);
void reset_units();

}  // namespace lp
