// The console and file units: line control bytes, the console rule, whole
// files, typed answers and the ways a program ends.
#include "common/units.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "common/records.h"
#include "tests/common/test_util.h"

namespace lp {
namespace {

using testing::run_with_input;
using testing::slurp;
using testing::spit;
using testing::TempDir;

TEST(Console, BlankControlAfterReadGetsNoLineEnd) {
  auto r = run_with_input(
      [] {
        // The first line of a run gets no line end in front of it, because the console starts
        // fresh. The second line shows the usual rule: the blank control puts CR LF before the
        // text, not after it.
        write(kConsole, "(' ONE')");
        write(kConsole, "(' TWO')");
        std::string a(3, ' ');
        // The typed "abc" is input and never enters the captured output. The single "abc" expected
        // below therefore comes from the write that follows, and it stands directly after TWO
        // because the read has already ended that line.
        read(kConsole, "(A3)", {a});
        write(kConsole, "(' ',A3)", {a});
        write(kConsole, "('0GAP')");
        write(kConsole, "('+OVER')");
        write(kConsole, "('1PAGE')");
      },
      "abc\n");
  EXPECT_EQ(r.status, 0);
  // Each control character chooses the bytes before its line: "0" gives CR LF LF, "+" a lone CR,
  // and "1" CR LF followed by form feed, backspace, blank and CR. The last CR LF comes from the
  // end of the run.
  EXPECT_EQ(r.console, std::string("ONE\r\nTWO") + "abc" + "\r\n\nGAP" + "\rOVER" +
                           "\r\n\f\b \rPAGE" + "\r\n");
}

TEST(Files, SeparatorBeforeEachLineAndFinalLineEnd) {
  TempDir dir;
  run_with_input(
      [] {
        open_new(2, "OUT.LST", FileKind::text);
        // The slash starts a second line whose first character is again a line control, so this
        // one write gives CR LF A and then CR LF LF B.
        write(2, "(' A'/'0B')");
        write(2, "('1C')");
        close_unit(2);
      },
      "");
  // Unlike the console, a file is never fresh: even its first line has CR LF before it. The
  // closing CR LF is added when the unit is closed.
  EXPECT_EQ(slurp("OUT.LST"), std::string("\r\nA\r\n\nB\r\n\f\b \rC\r\n"));
}

TEST(Files, NewFileAppearsOnlyWhenClosedAndKept) {
  TempDir dir;
  spit("KEEP.DAT", "old");
  auto r = run_with_input(
      [] {
        open_new(3, "KEEP.DAT", FileKind::text);
        write(3, "(' new')");
        // Until it is closed, the older file stands as it was.
        if (slurp("KEEP.DAT") != "old") stop("8");
        // Two new files are open at once and are closed with opposite flags, so dropping one must
        // not disturb the other.
        open_new(4, "GONE.DAT", FileKind::text);
        write(4, "(' x')");
        close_unit(4, false);
        close_unit(3, true);
      },
      "");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(slurp("KEEP.DAT"), "\r\nnew\r\n");
  EXPECT_FALSE(file_exists("GONE.DAT"));
  // No temporary file is left behind.
  int files = 0;
  // The cast to void keeps the unused loop variable from drawing a warning; the count comes from
  // the increment after the comma. KEEP.DAT alone may remain.
  for (auto& e : std::filesystem::directory_iterator(dir.path())) (void)e, ++files;
  EXPECT_EQ(files, 1);
}

// A file closed with the bytes its older file holds leaves that file in
// place (the same file, its time brought up to date); other bytes replace it.
TEST(Files, SameBytesLeaveTheOlderFileInPlace) {
  TempDir dir;
  auto write_report = [](const char* layout) {
    return run_with_input(
        [layout] {
          open_new(3, "LPOUT.DAT", FileKind::text);
          write(3, layout);
          close_unit(3, true);
        },
        "");
  };
  auto inode = [] {
    struct stat st {};
    return ::stat("LPOUT.DAT", &st) == 0 ? st.st_ino : 0;
  };
  ASSERT_EQ(write_report("(' first')").status, 0);
  const timespec old_times[2] = {{1000000000, 0}, {1000000000, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, "LPOUT.DAT", old_times, 0), 0);
  const auto first = inode();
  ASSERT_EQ(write_report("(' first')").status, 0);
  EXPECT_EQ(inode(), first);
  struct stat st {};
  ASSERT_EQ(::stat("LPOUT.DAT", &st), 0);
  EXPECT_GT(st.st_mtim.tv_sec, 1000000000);
  ASSERT_EQ(write_report("(' other')").status, 0);
  EXPECT_NE(inode(), first);
  EXPECT_EQ(slurp("LPOUT.DAT"), "\r\nother\r\n");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator("."),
                          std::filesystem::directory_iterator()),
            1);
}

TEST(Files, RecordFileBeingWrittenAtAStopIsNotLeftBehind) {
  TempDir dir;
  auto r = run_with_input(
      [] {
        open_new(1, "HALF.DAT", FileKind::record);
        write_record(1, Bytes{1, 2, 3});
        open_new(3, "REPORT.DAT", FileKind::text);
        write(3, "(' so far')");
        // Both units are still open here. The stop drops the unfinished record file but completes
        // the text file with its final line end. The status is 1 because 299 has not been set as a
        // normal end.
        stop("299");
      },
      "");
  EXPECT_EQ(r.status, 1);
  EXPECT_FALSE(file_exists("HALF.DAT"));
  EXPECT_EQ(slurp("REPORT.DAT"), "\r\nso far\r\n");
}

TEST(Files, MissingFileAndBlankName) {
  TempDir dir;
  // The name arrives padded with blanks, and the report shows it trimmed. A file error gives
  // status 2, which sets it apart from a stop with status 1.
  auto r = run_with_input([] { open_old(3, "NONE.MPS     ", FileKind::text); }, "");
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.console, "File error: file does not exist - NONE.MPS\r\n");

  spit("REAL.MPS", "line one\r\nline two\n");
  std::string got;
  r = run_with_input(
      [&] {
        // An all-blank name makes the open ask on the console, and the typed REAL.MPS becomes the
        // name of the unit.
        open_old(3, "             ", FileKind::text);
        std::string l1, l2, l3;
        read_line(3, l1);
        read_line(3, l2);
        // The line number counts lines already read, so it is 2 after two reads. The third read
        // finds the end, returns false and leaves "more" out of the result.
        got = l1 + "|" + l2 + "|" + unit_name(3) + "|" + std::to_string(line_number(3));
        if (read_line(3, l3)) got += "more";
      },
      "REAL.MPS\n");
  EXPECT_EQ(r.status, 0);
  // No line end follows the question, since the typed answer has already ended that line.
  EXPECT_EQ(r.console, "File name missing or blank - Please enter name");
  EXPECT_EQ(got, "line one|line two|REAL.MPS|2");
}

TEST(Console, EndOfInputIsAnError) {
  auto r = run_with_input(
      [] {
        // With no input the question never returns, so neither stop is reached. Status 2 below can
        // come only from the file error.
        if (ask_yes_no("(' ДАЛЬШЕ? (DA/НЕТ)')")) stop("1");
        stop("2");
      },
      "");
  // The Cyrillic letters of the question reach the console as single bytes of code page 866, not
  // in the encoding of the source text.
  EXPECT_EQ(r.status, 2);
  // Nothing was typed: the report stands on a line of its own after the question.
  EXPECT_EQ(r.console,
            "\x84\x80\x8B\x9C\x98\x85? (DA/\x8D\x85\x92)\r\n"
            "File error: end of input while a typed line was awaited - console (standard input)"
            "\r\n");
}

TEST(Console, YesNoTakesOnlyTheLatinCapitalD) {
  struct Case {
    // The first typed character decides: "D" and "DA" are yes, while a leading blank, a small
    // letter, an empty line or a Cyrillic letter is no.
    const char* typed;
    bool yes;
  } cases[] = {{"D\n", true},   {"DA\n", true}, {"DA\r\n", true}, {"da\n", false},
               {"d\n", false},  {"\n", false},  {"NO\n", false},  {"\xE4\xA0\n", false},
               {" D\n", false}, {"Дa\n", false}};
  for (const auto& c : cases) {
    bool yes = false;
    auto r = run_with_input([&] { yes = ask_yes_no("(' ВОПРОС? (DA/HET)')"); }, c.typed);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(yes, c.yes) << c.typed;
  }
}

TEST(Console, StopCodesAndExitStatus) {
  // The list of normal ends outlives a run: run_with_input resets the units, yet the stop below
  // still finds 30 in it. That is why the test empties the list at its end.
  set_normal_end({"30"});
  EXPECT_EQ(run_with_input([] { stop("30"); }, "").status, 0);
  // The exit status is not the number in the code: "0" is not listed as a normal end, so it gives
  // status 1 and is printed.
  auto r = run_with_input([] { stop("0"); }, "");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.console, "0\r\n");
  r = run_with_input(
      [] {
        write(kConsole, "(' X')");
        stop();
      },
      "");
  EXPECT_EQ(r.status, 1);
  // A stop without a code prints a fixed message. It begins on a new line because X had left the
  // console in the middle of one.
  EXPECT_EQ(r.console, "X\r\nStop - Program terminated.\r\n");
  set_normal_end({});
}

// A stop that returns gives the same console and exit status as the stop
// that unwinds, and the file its program was writing is kept as at a stop;
// the run after it, which ends without a stop, ends with 0.
TEST(Console, StopThatReturnsEndsAsTheStop) {
  TempDir dir;
  set_normal_end({"30"});
  struct Case {
    const char* code;
    int status;
  };
  for (const Case& c : {Case{"30", 0}, Case{"0", 1}}) {
    for (const bool returning : {false, true}) {
      auto r = run_with_input(
          [&c, returning] {
            open_new(2, "LIST.LST", FileKind::text);
            write(2, "(' listed')");
            write(kConsole, "(' X')");
            if (returning) {
              stop_returning(c.code);
              return;
            }
            stop(c.code);
          },
          "");
      EXPECT_EQ(r.status, c.status) << c.code << " " << returning;
      EXPECT_EQ(r.console, std::string("X\r\n") + c.code + "\r\n") << c.code << " " << returning;
      EXPECT_EQ(slurp("LIST.LST"), "\r\nlisted\r\n") << c.code << " " << returning;
      std::filesystem::remove("LIST.LST");
      EXPECT_EQ(run_with_input([] { write(kConsole, "(' Y')"); }, "").status, 0);
    }
  }
  set_normal_end({});
}

TEST(Console, PauseWaitsForReturn) {
  auto r = run_with_input([] { pause(); }, "\n");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.console, "Pause.\r\nPlease press <return> to continue.");
}

TEST(Units, WriteToUnitNotOpenAsksForTheName) {
  TempDir dir;
  auto r = run_with_input(
      [] {
        // Unit 6 was never opened. The write asks for a name, opens the new file under it and then
        // carries on with the same line, so FIXED is not lost.
        write(6, "(' FIXED')");
        close_unit(6);
      },
      "SIX.TXT\n");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.console, "UNIT 6? ");
  EXPECT_EQ(slurp("SIX.TXT"), "\r\nFIXED\r\n");
}

TEST(Units, FileNameIsThirteenCharacters) {
  std::string name;
  // The 16 typed characters are cut to 13, and the shorter answer below is filled with blanks to
  // the same width. Code that needs the bare name has to trim it.
  auto r = run_with_input([&] { name = ask_file_name("(' ИМЯ'/)"); }, "ABCDEFGHIJKLMNOP\n");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(name, "ABCDEFGHIJKLM");
  r = run_with_input([&] { name = ask_file_name("(' ИМЯ'/)"); }, "AB\n");
  EXPECT_EQ(name, "AB           ");
  EXPECT_EQ(trim_name(name), "AB");
}

TEST(Records, FramesAreCheckedOnRead) {
  TempDir dir;
  run_with_input(
      [] {
        open_new(1, "R.DAT", FileKind::record);
        write_record(1, Bytes{1, 2, 3, 4});
        write_record(1, Bytes{5, 6});
        close_unit(1);
      },
      "");
  // Each record stands between two copies of its length, four bytes each with the low byte first:
  // 4+4+4 and 4+2+4 make 22 bytes. The explicit 22 is needed because the literal contains zero
  // bytes, at which a plain conversion would stop.
  EXPECT_EQ(slurp("R.DAT"),
            std::string("\x04\0\0\0\x01\x02\x03\x04\x04\0\0\0\x02\0\0\0\x05\x06\x02\0\0\0", 22));
  Bytes a, b;
  auto r = run_with_input(
      [&] {
        open_old(1, "R.DAT", FileKind::record);
        // This read demands exactly 4 bytes, whereas the next one accepts the 2-byte record
        // although it is given 100.
        a = read_record(1, 4);
        b = read_record_any(1, 100);
        if (!at_end(1)) stop("9");
      },
      "");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(a, (Bytes{1, 2, 3, 4}));
  EXPECT_EQ(b, (Bytes{5, 6}));
  r = run_with_input(
      [] {
        open_old(1, "R.DAT", FileKind::record);
        // Asking for 6 bytes of a 4-byte record is a file error, not a short or padded result.
        read_record(1, 6);
      },
      "");
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.console.find("record of 4 bytes where 6 were expected - R.DAT"), std::string::npos);
}

TEST(Files, SameFileAndReadError) {
  TempDir dir;
  spit("A.MPS", "x\n");
  // The directory has to exist for the path "sub/../A.MPS" to resolve.
  std::filesystem::create_directory("sub");
  EXPECT_TRUE(same_file("A.MPS", "./A.MPS"));
  EXPECT_TRUE(same_file("A.MPS", "sub/../A.MPS"));
  EXPECT_FALSE(same_file("A.MPS", "B.MPS"));
  spit("N.TXT", "12x\n");
  auto r = run_with_input(
      [] {
        open_old(3, "N.TXT", FileKind::text);
        int v = 0;
        // The three columns of I3 cover "12x", and the x is no digit. The read fails, and the
        // report gives the line number and the file.
        read(3, "(I3)", {v});
      },
      "");
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.console.find("line 1 - N.TXT"), std::string::npos) << r.console;
}

// Text lines as they stand in a file read whole: CR LF or LF line ends,
// a lone CR, empty lines, a last line without its line end.
TEST(Files, LinesOfATextFileReadWhole) {
  struct Case {
    const char* label;
    std::string bytes;
    std::vector<std::string> lines;
  };
  // One CR directly before the LF belongs to the line end and is removed; every other CR is data.
  // Thus "A", CR, CR, LF gives "A" with one CR left.
  const Case cases[] = {
      {"crlf", "A\r\nBB\r\n", {"A", "BB"}},
      {"lf", "A\nBB\n", {"A", "BB"}},
      {"no final line end", "A\nBB", {"A", "BB"}},
      {"empty lines", "\n\r\n\nX", {"", "", "", "X"}},
      {"lone cr", "\r\nA\r\r\n", {"", "A\r"}},
      {"inner cr kept", "A\rB\n", {"A\rB"}},
      {"empty file", "", {}},
  };
  for (const Case& c : cases) {
    TempDir dir;
    spit("IN.TXT", c.bytes);
    std::vector<std::string> got;
    auto r = run_with_input(
        [&got] {
          open_old(3, "IN.TXT", FileKind::text);
          std::string line;
          while (read_line(3, line)) got.push_back(line);
          // The end stays the end.
          if (read_line(3, line)) got.push_back("?");
          close_unit(3);
        },
        "");
    EXPECT_EQ(r.status, 0) << c.label;
    EXPECT_EQ(got, c.lines) << c.label;
  }
}

// Lines are read from the file that is open on the unit now: two units read
// in turn, a unit closed and opened again on another file, a unit closed
// and opened for writing (then no text file to read), a closed unit.
TEST(Files, ReadLineFollowsTheUnitsAcrossOpenAndClose) {
  TempDir dir;
  spit("A.TXT", "a1\na2\na3\n");
  spit("B.TXT", "b1\nb2\n");
  std::string got;
  auto r = run_with_input(
      [&got] {
        std::string line;
        open_old(3, "A.TXT", FileKind::text);
        open_old(4, "B.TXT", FileKind::text);
        // Each unit keeps its own place, so the order 3, 4, 3, 3, 4 yields a1, b1, a2, a3, b2.
        for (int unit : {3, 4, 3, 3, 4}) {
          if (read_line(unit, line)) got += line + ",";
        }
        close_unit(3);
        // B.TXT is now open on two units. Unit 3 starts again at b1 with line number 1, although
        // unit 4 has already read both lines.
        open_old(3, "B.TXT", FileKind::text);
        if (read_line(3, line)) got += line + ",";
        got += std::to_string(line_number(3)) + "|";
        close_unit(4);
        open_new(4, "C.TXT", FileKind::text);
        // This read ends the run with status 2, so it must come last; the text gathered so far
        // survives because it is captured by reference.
        read_line(4, line);
      },
      "");
  EXPECT_EQ(got, "a1,b1,a2,a3,b2,b1,1|");
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.console, "File error: file is open for writing, not reading - C.TXT\r\n");
  got.clear();
  r = run_with_input(
      [&got] {
        std::string line;
        open_old(3, "A.TXT", FileKind::text);
        if (read_line(3, line)) got += line;
        close_unit(3);
        read_line(3, line);
      },
      "");
  EXPECT_EQ(got, "a1");
  EXPECT_EQ(r.status, 2);
  // After the close the unit has no file name any more, so the report names the unit in its place.
  EXPECT_EQ(r.console, "File error: unit 3 is not open - unit 3\r\n");
}

// A file far larger than the write buffer appears whole at its close and
// not before; records and lines keep their order across the buffer's
// flushes.
TEST(Files, LargeFileAppearsWholeAtItsClose) {
  TempDir dir;
  std::string expected;
  auto r = run_with_input(
      [&expected] {
        open_new(2, "BIG.LST", FileKind::text);
        for (int k = 0; k < 20000; ++k) {
          // Every line takes 12 bytes: CR LF, LINE and a number right-justified in six columns.
          // The 20000 lines make 240000 bytes, plus the final CR LF.
          write(2, "(' LINE',I6)", {k});
          char field[16];
          std::snprintf(field, sizeof field, "%6d", k);
          expected += std::string("\r\nLINE") + field;
        }
        if (std::filesystem::exists("BIG.LST")) stop("8");
        close_unit(2);
      },
      "");
  EXPECT_EQ(r.status, 0);
  expected += "\r\n";
  EXPECT_EQ(slurp("BIG.LST"), expected);
  // Records across the buffer's limit read back as written.
  std::vector<std::uint8_t> big(70000);
  // The value changes from each byte to the next, so a byte lost or doubled at a flush shows in
  // the comparison.
  for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<std::uint8_t>(i * 7);
  r = run_with_input(
      [&big] {
        open_new(1, "REC.DAT", FileKind::record);
        write_record(1, big);
        write_record(1, std::vector<std::uint8_t>{1, 2, 3});
        close_unit(1);
        open_old(1, "REC.DAT", FileKind::record);
        if (read_record(1, big.size()) != big) stop("8");
        if (read_record(1, 3) != std::vector<std::uint8_t>{1, 2, 3}) stop("9");
        if (!at_end(1)) stop("7");
        close_unit(1);
      },
      "");
  EXPECT_EQ(r.status, 0) << r.console;
}

// A line written whole ("(A)", or write_line) gives the bytes the formatter
// gives it, after every kind of line control, on the console (fresh or not)
// and in a file.
TEST(Units, WholeLineAsTheFormatterWritesIt) {
  const std::vector<std::string> texts = {" PLAIN", "0GAP", "1PAGE", "+OVER",
                                          "",       "X",    " ",     std::string(200, '=')};
  std::string expected_console;
  std::string expected_file;
  // A single flag runs through both passes, since only the very first console line of the run
  // lacks the leading line end. The file side always passes false.
  bool fresh = true;
  // The two passes match the two loops of the run below: first the write with "(A)", then
  // write_line. Both must give the same bytes.
  for (int pass = 0; pass < 2; ++pass) {
    for (const std::string& t : texts) {
      for (const std::string& l : format_lines("(A)", {t})) {
        expected_console += line_bytes(l, fresh);
        fresh = false;
        expected_file += line_bytes(l, false);
      }
    }
  }
  TempDir dir;
  auto r = run_with_input(
      [&texts] {
        open_new(2, "OUT.LST", FileKind::text);
        for (const std::string& t : texts) {
          write(kConsole, "(A)", {t});
          write(2, "(A)", {t});
        }
        for (const std::string& t : texts) {
          write_line(kConsole, t);
          write_line(2, t);
        }
        close_unit(2);
      },
      "");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.console, expected_console + "\r\n");
  EXPECT_EQ(slurp("OUT.LST"), expected_file + "\r\n");
}

// run_main ends the process at the stop, with every unit closed as
// run_program closes them: a normal end keeps the files, another stop code
// gives 1, a file error report 2 and replaces no file.
TEST(RunMain, EndsTheProcessAtTheStopWithTheUnitsClosed) {
  TempDir dir;
  spit("OLD.DAT", "old");
  // The returned body holds a view of the code, not a copy. This works because the callers pass
  // string literals, which live as long as the program.
  const auto body = [](std::string_view code) {
    return [code] {
      set_normal_end({"30"});
      open_new(2, "NEW.LST", FileKind::text);
      write(2, "(' LINE')");
      open_new(3, "OLD.DAT", FileKind::text);
      write(3, "(' NEW')");
      if (code == "error") file_error("made to fail", "OLD.DAT");
      stop(code);
    };
  };
  // The statement runs in a child process, so the open units and the normal-end list do not leak
  // into this test. The files do stay in the shared directory, where the checks after it read
  // them.
  EXPECT_EXIT(run_main(body("error")), ::testing::ExitedWithCode(2), "");
  EXPECT_EQ(slurp("OLD.DAT"), "old");
  EXPECT_FALSE(std::filesystem::exists("NEW.LST"));
  EXPECT_EXIT(run_main(body("7")), ::testing::ExitedWithCode(1), "");
  EXPECT_EQ(slurp("NEW.LST"), "\r\nLINE\r\n");
  // The file from the run with code 7 is removed so that the next check proves the normal end
  // wrote it anew.
  std::filesystem::remove("NEW.LST");
  EXPECT_EXIT(run_main(body("30")), ::testing::ExitedWithCode(0), "");
  EXPECT_EQ(slurp("NEW.LST"), "\r\nLINE\r\n");
  EXPECT_EQ(slurp("OLD.DAT"), "\r\nNEW\r\n");
  // No temporary file is left beside them.
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator("."))
    names.push_back(e.path().filename().string());
  // A directory is listed in no fixed order, so the names are sorted before they are compared.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"NEW.LST", "OLD.DAT"}));
}

}  // namespace
// Files held in memory: written and read through the units as files, the
// same bytes as on disk, while a file of the same name on disk is neither
// read nor touched; a name held but never written is a missing file.
TEST(MemoryFiles, WrittenAndReadAsFilesLeavingTheDiskAlone) {
  TempDir dir;
  spit("HELD.LST", "on disk");
  hold_in_memory("HELD.LST");
  hold_in_memory("REC.DAT  ");  // trailing blanks are not part of the name
  hold_in_memory("NONE.DAT");
  auto w = run_with_input(
      [] {
        open_new(2, "HELD.LST", FileKind::text);
        write(2, "(' A'/'0B')");
        close_unit(2);
        open_new(3, "REC.DAT", FileKind::record);
        const std::uint8_t rec[] = {1, 2, 3};
        write_record(3, rec);
        close_unit(3);
      },
      "");
  ASSERT_EQ(w.status, 0);
  ASSERT_NE(memory_file("HELD.LST"), nullptr);
  EXPECT_EQ(*memory_file("HELD.LST"), std::string("\r\nA\r\n\nB\r\n"));
  ASSERT_NE(memory_file("REC.DAT"), nullptr);
  EXPECT_EQ(*memory_file("REC.DAT"), std::string("\3\0\0\0\1\2\3\3\0\0\0", 11));
  EXPECT_EQ(slurp("HELD.LST"), "on disk");
  EXPECT_FALSE(std::filesystem::exists("REC.DAT"));
  EXPECT_TRUE(file_exists("REC.DAT"));
  EXPECT_FALSE(file_exists("NONE.DAT"));
  EXPECT_FALSE(same_file("REC.DAT", "HELD.LST"));
  EXPECT_TRUE(same_file("REC.DAT", "REC.DAT  "));

  std::string line;
  std::vector<std::uint8_t> rec;
  auto r = run_with_input(
      [&] {
        open_old(2, "HELD.LST", FileKind::text);
        read_line(2, line);
        read_line(2, line);
        close_unit(2);
        open_old(3, "REC.DAT", FileKind::record);
        rec = read_record(3, 3);
        close_unit(3);
      },
      "");
  ASSERT_EQ(r.status, 0);
  EXPECT_EQ(line, "A");
  EXPECT_EQ(rec, (std::vector<std::uint8_t>{1, 2, 3}));

  // Never written: the file error report of a missing file, nothing on disk.
  auto missing = run_with_input([] { open_old(4, "NONE.DAT", FileKind::record); }, "");
  EXPECT_EQ(missing.status, 2);
  EXPECT_NE(missing.console.find("file does not exist - NONE.DAT"), std::string::npos)
      << missing.console;
  // A run that ends with the file error report keeps nothing it was writing.
  auto failed = run_with_input(
      [] {
        open_new(2, "HELD.LST", FileKind::text);
        write(2, "(' NEW')");
        file_error("stopped", "HELD.LST");
      },
      "");
  EXPECT_EQ(failed.status, 2);
  EXPECT_EQ(*memory_file("HELD.LST"), std::string("\r\nA\r\n\nB\r\n"));
  forget_memory_files();
  EXPECT_FALSE(held_in_memory("HELD.LST"));
  EXPECT_EQ(memory_file("REC.DAT"), nullptr);
  EXPECT_EQ(slurp("HELD.LST"), "on disk");
  std::vector<std::string> left;
  for (const auto& e : std::filesystem::directory_iterator("."))
    left.push_back(e.path().filename().string());
  EXPECT_EQ(left, std::vector<std::string>{"HELD.LST"});
}

}  // namespace lp
