// New files and their safe replacement of older ones, for every program.
//
// A file that replaces another is written under a temporary name beside
// it and renamed over it when complete. The temporary name is new and
// unpredictable (random letters and digits), and the file is created
// exclusively without following links (O_CREAT | O_EXCL | O_NOFOLLOW), so
// that a link planted by someone else under any name cannot make a run
// write into another file; its mode comes from the umask, as for any file
// the programs write.
//
// Every temporary file is entered in a fixed table when it is created (with
// SIGINT, SIGTERM and SIGHUP held back between the creation and the entry),
// and the handlers of those signals, installed before anything else a
// program does, remove what the table holds and exit with 128 + the signal
// number.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace lp {

// A file being written under its temporary name.
struct NewFile {
  std::filesystem::path target;  // the name it takes when kept
  std::filesystem::path temp;    // where it is written until then
  int fd = -1;                   // open for writing, close-on-exec
  int slot = -1;                 // its entry in the table of temporary files
};

// Creates the temporary file beside the target. Returns 0, or the errno
// of the failure (nothing is then left).
int create_beside(const std::filesystem::path& target, NewFile& f);
// Creates a new scratch file in a directory under the name prefix, `random`
// random capitals and digits, and suffix (for example LPB?????.TMP), with
// the same care; its name is f.temp and f.target stays empty. 0 or errno.
int create_scratch(const std::filesystem::path& dir, std::string_view prefix, int random,
                   std::string_view suffix, NewFile& f);
// Writes all of the bytes to the file; 0 or errno.
int write_bytes(NewFile& f, std::string_view bytes);
// Closes the file and keeps it under its temporary name (a scratch file
// written whole); 0 or errno.
int close_file(NewFile& f);
// Closes the temporary file and renames it over the target; 0 or errno
// (then the temporary is removed and the target stays as it was).
int keep_file(NewFile& f);
// Closes and removes the temporary (a scratch file too).
void discard_file(NewFile& f);
// True when the target already holds exactly `bytes` as the new file would
// hold them: a regular file (not a link) of one name, with the owner, group
// and mode the temporary file was given. Its times are then brought up to
// date as a replacement's would be, and the caller discards the temporary
// instead of writing it and renaming it over the target: the old file,
// never changed, is the new one, and a re-run that writes the same file
// costs no writing out of its data.
bool target_holds(const NewFile& f, std::string_view bytes);
// The whole of a new file written under a temporary name and renamed over
// the target: 0, or errno with the target as it was and nothing left.
int replace_file(const std::filesystem::path& target, std::string_view bytes);

// 0 when the target may be replaced: it does not exist, or the running user
// could open it for writing. Otherwise the errno such an open would give
// (EACCES, EROFS): a write-protected file is not replaced.
int replace_refusal(const std::filesystem::path& target);

// What made a write fail, in the words of the programs' file error reports
// ("the disk is full (no space left on the device)"), or an empty text when
// the system gives no cause a user can act on.
std::string write_cause(int err);
// The same in the Russian of lprun's messages.
std::string write_cause_ru(int err);
// A Russian message of a failed write with its cause after a colon, when
// the system gives one ("файл S.json не пишется: диск полон ...").
std::string with_cause_ru(std::string message, int err);

// Installs the signal handlers (done before main; repeating it is harmless).
void catch_interrupts();

}  // namespace lp
