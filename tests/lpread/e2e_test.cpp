// The built lpread, run as a user runs it: the typed answers on standard
// input, the MPS file and everything it writes in a temporary directory.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "common/cp866.h"
#include "common/modelfile.h"
#include "common/units.h"

namespace {

namespace fs = std::filesystem;

// Binary mode keeps CR LF, form feeds and zero bytes as they stand in the file, which the byte for
// byte tests need. A file that cannot be opened gives an empty string, not an error, so a test
// that compares with "" cannot tell a missing file from an empty one; has() tells them apart.
std::string slurp(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

// An existing file of the name is cut to nothing first, so a test can rewrite its input between
// runs. The length comes from the view, so zero bytes inside it are written too.
void spit(const fs::path& p, std::string_view bytes) {
  std::ofstream f(p, std::ios::binary);
  f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// An MPS text: model name line, command line, then the sections.
std::string mps(std::string_view name, std::string_view cmd, std::string_view body) {
  return std::string(name) + "\n" + std::string(cmd) + "\n" + std::string(body);
}

// A card with the given text placed from column col (columns from 1).
std::string at(std::string card, int col, std::string_view text) {
  // Turns a column counted from 1 into an offset counted from 0. at("", 5, "X1") gives four blanks
  // and then X1; text already on the card outside the written columns stays, so calls can be
  // nested to fill one field after another.
  auto from = static_cast<std::size_t>(col - 1);
  // The card must reach the end of the new text before the replacement: replace() throws when its
  // start lies beyond the end of the string. A card that is long enough is not cut.
  if (card.size() < from + text.size()) card.resize(from + text.size(), ' ');
  card.replace(from, text.size(), text);
  return card;
}

// A COLUMNS, RHS or RANGES card with one or two pairs; values end in column 36 and 61.
std::string vcard(std::string_view vec, std::string_view r1, std::string_view v1,
                  std::string_view r2 = "", std::string_view v2 = "") {
  // The start of a value follows from its length, so that its last character falls in column 36:
  // "1.0" starts in 37 - 3 = 34. A text of twelve characters, such as "in thousands", fills
  // columns 25 to 36. An empty vector name still leaves its blanks, since at() pads up to the
  // column.
  std::string c = at(at(at("", 5, vec), 15, r1), 37 - static_cast<int>(v1.size()), v1);
  // The second pair is written only when it has a row name. Its value ends in column 61 by the
  // same sum: "1.0" starts in 62 - 3 = 59.
  if (!r2.empty()) c = at(at(c, 40, r2), 62 - static_cast<int>(v2.size()), v2);
  return c + "\n";
}

// A BOUNDS card; the value ends in column 36.
std::string bcard(std::string_view type, std::string_view set, std::string_view col,
                  std::string_view v = "") {
  // Type from column 2, set name from column 5, column name from column 15. Without a value the
  // card ends after the column name, which is how the tests write MI, FR and PL cards.
  std::string c = at(at(at(" ", 2, type), 5, set), 15, col);
  if (!v.empty()) c = at(c, 37 - static_cast<int>(v.size()), v);
  return c + "\n";
}

// The type goes to column 2 and the name to column 5. A test that needs the type letter in column
// 3 writes its card out by hand.
std::string rcard(std::string_view type, std::string_view name) {
  return at(at("", 2, type), 5, name) + "\n";
}

// The listing name of an MPS file name of three characters or more.
std::string listing_name_for_test(std::string name) {
  // Puts LS over the first two of the last three characters and keeps the last one: T.MPS gives
  // T.LSS, PLAN1.DAT gives PLAN1.LST. With fewer than three characters the unsigned subtraction
  // wraps round and replace() throws, hence the limit stated above.
  name.replace(name.size() - 3, 2, "LS");
  return name;
}

// What one run leaves apart from its files. The tests meet three exit codes: 0 for an accepted
// model, 1 for errors found in it or in the names, 2 for a file error.
struct Outcome {
  int status = -1;
  std::string console;  // UTF-8
};

// Gives every test a directory of its own and the steps to fill it, run the program there and look
// at the results. The redirected input and output lie beside the directory, not in it, so that
// files() shows only what the test put there and what the program wrote.
class Lpread : public ::testing::Test {
 protected:
  fs::path dir_;

  // The test name and the process number together keep tests apart that run at the same time in
  // different processes.
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir_ = fs::temp_directory_path() /
           ("lpread_" + std::string(info->name()) + "_" + std::to_string(::getpid()));
    // A directory left by an earlier process with the same number would bring old listings and
    // model files into the test, so it is emptied before use.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  // The calls with an error code do not throw, so a failed clean-up does not turn into a test
  // failure. The .in and .out files need their own removal because they are outside the directory.
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir_, ec);
    fs::remove(fs::path(dir_.string() + ".in"), ec);
    fs::remove(fs::path(dir_.string() + ".out"), ec);
  }

  void put(const std::string& name, std::string_view bytes) { spit(dir_ / name, bytes); }
  // Raw bytes, for comparisons that include line-control characters and binary records. text() is
  // the decoded form for listings.
  std::string get(const std::string& name) const { return slurp(dir_ / name); }
  bool has(const std::string& name) const { return fs::exists(dir_ / name); }
  // The decoded text of a file of code page 866.
  std::string text(const std::string& name) const { return lp::from_cp866(get(name)); }
  // The order in which a directory is walked is not fixed, so the names are sorted. The order is
  // by character code: EX.MPS comes before EXAMPLE.DAT because the point sorts before the letter
  // A. Expected lists must be written in that order.
  std::vector<std::string> files() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir_))
      names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  // Writes the answers to a file, starts the program through the shell inside the test directory
  // and collects the exit code and the console text. A second call in one test overwrites both
  // redirection files but leaves the directory as the first run left it, which the tests on older
  // files rely on.
  Outcome run(std::string_view answers) {
    fs::path in(dir_.string() + ".in");
    fs::path out(dir_.string() + ".out");
    spit(in, answers);
    // The change of directory makes the bare file names in the answers, and the files the program
    // creates, fall into the test directory. The error output is joined after standard output has
    // been redirected; in the other order it would go to the terminal of the test and be absent
    // from the console text.
    std::string cmd = "cd '" + dir_.string() + "' && '" LPREAD_BIN "' < '" + in.string() + "' > '" +
                      out.string() + "' 2>&1";
    int st = std::system(cmd.c_str());
    Outcome r;
    // system() returns a wait status, not an exit code, so the code has to be taken out of it. If
    // the shell did not end normally the result is -1, which none of the expected codes matches.
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    // Decoding here lets the tests compare with plain UTF-8 literals; the CR LF line ends are kept
    // and have to be part of the expected text.
    r.console = lp::from_cp866(slurp(out));
    return r;
  }

  // Runs one MPS text from the file T.MPS (listing T.LSS) with width 80.
  Outcome translate(const std::string& text, std::string_view width = "80") {
    // Only the input is replaced. A T.DAT written by an earlier call in the same test is still
    // there, so a test that expects no model file must remove it or make only failing calls
    // before.
    put("T.MPS", text);
    return run("T.MPS\n" + std::string(width) + "\n");
  }

  // The lines of a listing as they show, without their line-control bytes.
  std::vector<std::string> lines(const std::string& name) const {
    // Splits at LF alone and then drops one CR at the end of the piece, because the listing has
    // both CR LF and bare LF: "A\r\n\nB" becomes A, an empty line and B. Text that ends with a
    // line end gives one more, empty, line at the end, and the expected lists count it.
    std::vector<std::string> out;
    std::string t = text(name);
    std::size_t p = 0;
    // The bound includes the position just past the text, so an empty file, or the place after a
    // final LF, still gives its empty piece before the break.
    while (p <= t.size()) {
      std::size_t e = t.find('\n', p);
      std::string piece = t.substr(p, e == std::string::npos ? std::string::npos : e - p);
      if (!piece.empty() && piece.back() == '\r') piece.pop_back();
      // The four bytes that start a page stand in front of its title on the same line. Taking them
      // off lets a title be compared as plain text, for instance "     COLUMNS     1 TO   1".
      if (piece.rfind("\f\b \r", 0) == 0) piece = piece.substr(4);
      out.push_back(piece);
      if (e == std::string::npos) break;
      p = e + 1;
    }
    return out;
  }
  // The whole line must match, blanks at its start and end included; part of a message is not
  // enough. A missing listing reads as one empty line, so only a search for an empty line would
  // succeed on it.
  bool listing_has(const std::string& line, const std::string& name = "T.LSS") const {
    for (const auto& l : lines(name))
      if (l == line) return true;
    return false;
  }
  // Text for failure messages. The brackets make blanks at the ends of a line visible, which is
  // where an exact comparison often fails.
  std::string listing_dump(const std::string& name = "T.LSS") const {
    // The last lines, where the messages of an early end stand.
    std::vector<std::string> all = lines(name);
    std::string s;
    // The size is compared before the subtraction because it is unsigned: 45 lines start at 15,
    // while 12 lines start at 0 instead of wrapping round to a huge index.
    for (std::size_t k = all.size() > 30 ? all.size() - 30 : 0; k < all.size(); ++k)
      s += "[" + all[k] + "]\n";
    return s;
  }

  // Reads a model file back with the package's own reader.
  lp::ModelFile model(const std::string& name) {
    // Opening, reading and closing go through the same unit 1, and the closing lets a test read
    // several model files in turn. Reading back cannot show a layout error that writer and reader
    // share; the tests that compare raw bytes cover that.
    lp::reset_units();
    lp::open_old(1, (dir_ / name).string(), lp::FileKind::record);
    lp::ModelFile m = lp::read_model_file(1);
    lp::close_unit(1, true);
    return m;
  }
};

// The statistics block as it shows, for the given counts and density text.
std::vector<std::string> stats_lines(const std::string& counts) {
  // Two heading lines and the line of counts below them. A caller that needs the headings alone
  // passes an empty text and takes the first two elements.
  return {"строки столбцы правые диапазоны ограни- коефф.плотно-сть",
          "               части            чения", counts};
}

// --- The example model, byte for byte -------------------------------------

const char* const kExample =
    "EXAMPLE\n"
    "\n"
    "ROWS\n"
    " N  COST\n"
    " L  LIM1\n"
    "COLUMNS\n"
    "    X1        COST               1.0   LIM1               1.0\n"
    "RHS\n"
    "    RHS1      LIM1               4.0\n"
    "BOUNDS\n"
    " UP BND1      X1                 3.0\n"
    "ENDATA\n";

// Low byte first: 260 gives the bytes 04 01. Only the low 16 bits of the value are kept.
std::string le16(int v) {
  return {static_cast<char>(v & 0xff), static_cast<char>((v >> 8) & 0xff)};
}
// A record is its data between two copies of its length, each of four bytes with the low byte
// first: "FP" becomes 02 00 00 00, F, P, 02 00 00 00. The upper two length bytes are written as
// zeros, so the data must be shorter than 65536 bytes.
std::string framed(const std::string& data) {
  std::string len = le16(static_cast<int>(data.size())) + std::string(2, '\0');
  return len + data + len;
}

// Builds the expected file by hand from the small example, without the package's reader or writer,
// so that a change of record order, field width or byte order shows here. Sizes to keep in mind:
// the header record holds 8 + 22 * 2 = 52 bytes and the vector names 12 * 8 = 96.
TEST_F(Lpread, ExampleModelFileByteForByte) {
  put("EX.MPS", kExample);
  Outcome r = run("EX.MPS\n80\n");
  EXPECT_EQ(r.status, 0);
  // Header: NAME, M, N, NRHSV, NRNGV, NBNDV, NZ, NCOEF, RHSVEC, RNGVEC, BNDVEC, NCOLST, NERR, MODE.
  std::string hdr = "EXAMPLE ";
  // The 5 entries are two coefficients, one right-hand side and the two halves of one bound.
  // Right-hand sides, ranges and bound sets have four places each: RHS1 is vector 2 and BND1
  // vector 3, counted on from column X1, and empty places hold 0. The 4 near the end is the number
  // of column starts.
  for (int v : {2, 1, 1, 0, 1, 5, 2, 2, 0, 0, 0, 0, 0, 0, 0, 3, 0, 0, 0, 4, 0, 0}) hdr += le16(v);
  // Twelve names of eight characters in three groups of four. RHS1 with 56 blanks fills the groups
  // of right-hand sides and ranges, and BND1 with 24 blanks fills the group of bound sets.
  std::string names = "RHS1    " + std::string(56, ' ') + "BND1    " + std::string(24, ' ');
  // Starts counted from 1: X1 has entries 1 and 2, RHS1 entry 3, BND1 entries 4 and 5. The last
  // number, 6, is one past the final entry, so the length of a vector is the next start less its
  // own.
  std::string colst = le16(1) + le16(3) + le16(4) + le16(6);
  // For coefficients and right-hand sides these are row numbers: 1 and 2 for X1, 2 for RHS1. A
  // bound uses its two places differently, first the column number 1 and then the code 5 of an
  // upper bound.
  std::string rowno = le16(1) + le16(2) + le16(2) + le16(1) + le16(5);
  // The lengths are given because the patterns begin with zero bytes; a string made from the bare
  // literal would end at the first of them and be empty.
  std::string one("\x00\x00\x80\x3f", 4), four("\x00\x00\x80\x40", 4), three("\x00\x00\x40\x40", 4);
  std::string zero(4, '\0');
  // In the order of the row numbers: 1 and 1 for X1, 4 for RHS1, then the bound as 0 and 3, the
  // lower value followed by the upper one.
  std::string elem = one + one + four + zero + three;
  std::string expected = framed(hdr) + framed(names) + framed("FP") + framed(colst) +
                         framed(rowno) + framed(elem) + framed("COST    LIM1    ") +
                         framed("X1      ");
  EXPECT_EQ(get("EXAMPLE.DAT"), expected);
}

// Fixes the full text of all three outputs, line-control bytes included. The console and the log
// lose the first character of what is echoed, so EXAMPLE shows as XAMPLE and EX.MPS as X.MPS. An
// accepted model ends the console with 30.
TEST_F(Lpread, ExampleConsoleLogAndListingByteForByte) {
  put("EX.MPS", kExample);
  Outcome r = run("EX.MPS\n80\n");
  EXPECT_EQ(r.status, 0);
  // The first character of the echoed model name serves as line control.
  EXPECT_EQ(r.console,
            "НАЗОВИТЕ ИМЯ ФАЙЛА ДАННЫХ\r\n"
            "XAMPLE \r\n"
            "CMD=      \r\n"
            "ВВЕДИТЕ МАХ ДЛИНУ CТРОКИ ЛИСТИНГА \r\n"
            "30\r\n");
  EXPECT_EQ(get("INP.LOG"), lp::to_cp866("\r\nНАЗОВИТЕ ИМЯ ФАЙЛА ДАННЫХ\r\n\r\nX.MPS       \r\n"));
  const std::string page = "\r\n\f\b \r";
  // The COLUMNS page shows coefficients, while the RHS page adds the row type and leaves the field
  // blank for COST, which has no right-hand side. The density is 2 coefficients over 2 rows times
  // 1 column, 1.0000; the total of 5 below it also counts the right-hand side and the two entries
  // of the bound.
  EXPECT_EQ(get("EX.LSS"),
            lp::to_cp866(page + "     COLUMNS     1 TO   1" + "\r\n\n               X1      " +
                         "\r\nCOST         1.00000" + "\r\nLIM1         1.00000" + page +
                         "     RHS         1 TO   1" + "\r\n\n               RHS1    " +
                         "\r\nCOST     N             " + "\r\nLIM1     L      4.00000" +
                         "\r\nНабор векторов ограничений:  BND1    \r\n" +
                         "\r\n   UP  X1           3.00000\r\n" +
                         "\r\n\r\n\r\nстроки столбцы правые диапазоны ограни- коефф.плотно-сть" +
                         "\r\n               части            чения" +
                         "\r\n    2       1       1       0       1       2    1.0000" +
                         "\r\n\n     5 Общее число спецификаций,   0  Коэфф.=0.0" + "\r\n"));
  // The listing is readable as code page 866, and no scratch file is left.
  EXPECT_EQ(files(), (std::vector<std::string>{"EX.LSS", "EX.MPS", "EXAMPLE.DAT", "INP.LOG"}));
}

// Typed answers read from standard input: CR LF line ends, and a last
// answer without its line end, count as the same answers.
TEST_F(Lpread, TypedAnswersWithCrLfOrWithoutTheLastLineEnd) {
  put("EX.MPS", kExample);
  ASSERT_EQ(run("EX.MPS\n80\n").status, 0);
  // The first run with plain line ends serves as the reference. The later runs write over the same
  // two files, so their bytes are kept in memory before the loop.
  const std::string listing = get("EX.LSS");
  const std::string model = get("EXAMPLE.DAT");
  for (const char* answers : {"EX.MPS\r\n80\r\n", "EX.MPS\n80"}) {
    Outcome r = run(answers);
    EXPECT_EQ(r.status, 0) << r.console;
    EXPECT_EQ(get("EX.LSS"), listing) << answers;
    EXPECT_EQ(get("EXAMPLE.DAT"), model) << answers;
  }
}

// --- Section order ----------------------------------------------------------

struct OrderCase {
  const char* what;
  std::string body;
  std::string message;  // the listing line of the fatal error, empty when accepted
};

// Puts the same small sections together in different orders. The message names the header that was
// found and, after the arrow, the section before it; when no section has been read yet it names
// ROWS, as in "COLUMNS first". A blank line in place of the first header is taken as a header with
// a blank name.
TEST_F(Lpread, SectionOrder) {
  const std::string rows = "ROWS\n" + rcard("N", "COST") + rcard("L", "LIM1");
  const std::string cols = "COLUMNS\n" + vcard("X1", "COST", "1.", "LIM1", "1.");
  const std::string rhs = "RHS\n" + vcard("RHS1", "LIM1", "4.");
  const std::string rng = "RANGES\n" + vcard("RNG1", "LIM1", "2.");
  const std::string bnd = "BOUNDS\n" + bcard("UP", "BND1", "X1", "3.");
  const OrderCase cases[] = {
      {"all sections", rows + cols + rhs + rng + bnd + "ENDATA\n", ""},
      {"RHS then BOUNDS", rows + cols + rhs + bnd + "ENDATA\n", ""},
      {"COLUMNS then ENDATA", rows + cols + "ENDATA\n", ""},
      {"RANGES after BOUNDS", rows + cols + bnd + rng + "ENDATA\n",
       " *** RANGES   следует ->BOUNDS   Имя секции неправильно ***"},
      {"RHS twice", rows + cols + rhs + rhs + "ENDATA\n",
       " *** RHS      следует ->RHS      Имя секции неправильно ***"},
      {"RHS before COLUMNS", rows + rhs + cols + "ENDATA\n",
       " *** RHS      следует ->ROWS     Имя секции неправильно ***"},
      {"COLUMNS first", cols + rows + "ENDATA\n",
       " *** COLUMNS  следует ->ROWS     Имя секции неправильно ***"},
      {"unknown header", rows + cols + "RHSX\n" + "ENDATA\n",
       " *** RHSX     следует ->COLUMNS  Имя секции неправильно ***"},
      {"end of file in COLUMNS", rows + cols,
       " ***Преждеврeменный конец файла в секции COLUMNS  ***"},
      {"end of file in ROWS", rows, " ***Преждеврeменный конец файла в секции ROWS     ***"},
      {"blank line before ROWS", "\n" + rows + cols + "ENDATA\n",
       " ***          следует ->ROWS     Имя секции неправильно ***"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Accepted cases write T.DAT. Left in place, it would make the later check that a rejected
    // case wrote no model file fail.
    fs::remove(dir_ / "T.DAT");
    Outcome r = translate(mps("T", "", c.body));
    if (c.message.empty()) {
      EXPECT_EQ(r.status, 0);
      EXPECT_TRUE(r.console.ends_with("\r\n30\r\n"));
      EXPECT_TRUE(has("T.DAT"));
    } else {
      // A fatal error in the order counts as one error, ends the console with 0 instead of 30 and
      // gives exit code 1.
      EXPECT_EQ(r.status, 1);
      EXPECT_TRUE(r.console.ends_with("\r\n0\r\n"));
      EXPECT_TRUE(listing_has(c.message)) << listing_dump();
      EXPECT_TRUE(listing_has(" *** О Ш И Б К И      - -    1")) << listing_dump();
      EXPECT_FALSE(has("T.DAT"));
    }
  }
}

TEST_F(Lpread, CommentsAnywhereAndNumbersOnlyOnDataCards) {
  // The comments carry letters in the columns where a data card has its value. If they were read
  // as data cards the run would end with a file error; that it ends well with exactly one entry
  // shows that they were passed over in both sections.
  std::string body = "* a model\nROWS\n* cost figures, in thousands   abcdefghijkl\n" +
                     rcard("N", "COST") + "COLUMNS\n*           in thousands       letters here\n" +
                     vcard("X1", "COST", "1.") + "ENDATA\n";
  Outcome r = translate(mps("T", "", body));
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(model("T.DAT").hdr.NZ, 1);
}

// This stop differs from the other errors with code 1: the console ends with the Stop line, not
// with 0, and the listing has neither an error count nor statistics, only the one message between
// empty lines.
TEST_F(Lpread, NoRowIsAPlainStopWithoutStatistics) {
  Outcome r = translate(mps("T", "", "ROWS\nCOLUMNS\n" + vcard("X1", "COST", "1.") + "ENDATA\n"));
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(r.console.ends_with("\r\nStop - Program terminated.\r\n"));
  EXPECT_EQ(lines("T.LSS"),
            (std::vector<std::string>{"", " *** Определена не строка. редактирование закончено ***",
                                      ""}));
  EXPECT_FALSE(has("T.DAT"));
}

// Before any section the end of the file is reported on the console with code 2, whereas an end
// inside ROWS or COLUMNS, tested under SectionOrder, is an error in the listing with code 1.
TEST_F(Lpread, EndOfFileBeforeRowsIsAFileError) {
  Outcome r = translate(mps("T", "", "* only a comment\n"));
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.console.find("File error"), std::string::npos);
  EXPECT_NE(r.console.find("T.MPS"), std::string::npos);
  EXPECT_FALSE(has("T.DAT"));
}

// --- Rows -------------------------------------------------------------------

TEST_F(Lpread, RowTypesInColumnsTwoAndThree) {
  // The letter may stand in column 2 or in column 3. With both filled, as in " GL R3", the one in
  // column 3 decides: the row is stored as P, like an L row. The stored letters are F for N, P for
  // L, X for E and M for G, which gives FPXPMFF for the seven rows.
  std::string body = "ROWS\n N  COST\n L  R1\n  E R2\n GL R3\n G  R4\n N  R5\n  NR6\nCOLUMNS\n" +
                     vcard("X1", "COST", "1.") + "ENDATA\n";
  Outcome r = translate(mps("T", "", body));
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(model("T.DAT").rowtype, "FPXPMFF");
  // Seven rows: record 3 holds the recoded letters and one padding byte.
  std::string bytes = get("T.DAT");
  // Skips the first two records, each with four length bytes before and after its data: 60 + 104 =
  // 164 is where the record of row types begins.
  const std::size_t rec3 = (4 + 52 + 4) + (4 + 96 + 4);
  // An assertion that ends the test, because substr() below would throw on a file that is too
  // short.
  ASSERT_GT(bytes.size(), rec3 + 12);
  // The stored length is 8 for seven letters: the record is filled up to an even number of bytes.
  // Only the letters are compared after that, not the filling byte.
  EXPECT_EQ(bytes.substr(rec3, 4), std::string("\x08\0\0\0", 4));
  EXPECT_EQ(bytes.substr(rec3 + 4, 7), "FPXPMFF");
}

TEST_F(Lpread, RowErrors) {
  struct Case {
    const char* what;
    std::string rows;
    std::vector<std::string> messages;
    int nerr;
  };
  std::string many;
  // With COST in front these 101 cards make 102 rows, so R100 is the 101st and is the one named.
  // One error is expected even though R101 still follows it.
  for (int i = 1; i <= 101; ++i) many += rcard("L", "R" + std::to_string(i));
  const Case cases[] = {
      {"wrong type",
       rcard("N", "COST") + rcard("Q", "R1"),
       {" *** Qдля строкиR1      -- неправильный тип *** "},
       1},
      {"duplicate",
       rcard("N", "COST") + rcard("L", "R1") + rcard("G", "R1"),
       {" *** R1       -двойное имя строки. Игнорируется ***"},
       1},
      {"101st row", rcard("N", "COST") + many, {"  *** R100     101-ая строка ***"}, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Outcome r = translate(
        mps("T", "", "ROWS\n" + c.rows + "COLUMNS\n" + vcard("X1", "COST", "1.") + "ENDATA\n"));
    EXPECT_EQ(r.status, 1);
    for (const auto& msg : c.messages) EXPECT_TRUE(listing_has(msg)) << listing_dump();
    char count[8];
    // The count is printed four wide, as in the listing, so one error gives three blanks and a 1
    // after the dashes. The line is compared whole, so the width matters.
    std::snprintf(count, sizeof count, "%4d", c.nerr);
    EXPECT_TRUE(listing_has(std::string(" *** О Ш И Б К И      - - ") + count)) << listing_dump();
    EXPECT_FALSE(has("T.DAT"));
  }
}

// --- Columns, right-hand sides and ranges -----------------------------------

TEST_F(Lpread, VectorErrors) {
  // The limits shared by vectors are tested here: 250 vectors in all, and four right-hand sides.
  // Every case has exactly one error, so a second message set off by the first would show in the
  // count.
  const std::string rows = "ROWS\n" + rcard("N", "COST") + rcard("L", "LIM1");
  std::string cols251, cols250;
  // Two texts from one loop: one goes a column over the limit, the other fills it exactly. The
  // second is followed by a right-hand side, which becomes vector 251 and shows that right-hand
  // sides draw on the same 250 places as columns.
  for (int j = 1; j <= 251; ++j) {
    std::string c = vcard("C" + std::to_string(j), "LIM1", "1.");
    cols251 += c;
    if (j <= 250) cols250 += c;
  }
  std::string rhs5;
  for (int k = 1; k <= 5; ++k) rhs5 += vcard("RHS" + std::to_string(k), "LIM1", "1.");
  struct Case {
    const char* what;
    std::string body;
    std::vector<std::string> messages;
    int nerr;
  };
  // A name may not come back once another vector has begun: X1, X2, X1 is an error in COLUMNS, and
  // R1, R2, R1 in RANGES. A repeated row within one column is refused with its second value in the
  // message, 2.5 here. A blank name is an error in COLUMNS, though a right-hand side may have one.
  const Case cases[] = {
      {"undefined row",
       "COLUMNS\n" + vcard("X1", "COST", "1.", "NOROW", "2."),
       {" *** NOROW    в COLUMNS  X1        - неопределенная строка ***"},
       1},
      {"duplicate coefficient",
       "COLUMNS\n" + vcard("X1", "LIM1", "3.", "LIM1", "2.5"),
       {"(LIM1    ,X1      )=  2.5000 двойной коэф. Игнорируется *"},
       1},
      {"split column",
       "COLUMNS\n" + vcard("X1", "COST", "1.") + vcard("X2", "COST", "1.") +
           vcard("X1", "LIM1", "1."),
       {" ***COLUMNS  X1       двойное имя, раскалывающее столбец ***"},
       1},
      {"blank column name",
       "COLUMNS\n" + vcard("", "COST", "1.") + vcard("X1", "COST", "1."),
       {" *** Пустое имя вектора в секции COLUMNS  ***"},
       1},
      {"251st column", "COLUMNS\n" + cols251, {"  ***  C251     вCOLUMNS   251-ый столбец ***"}, 1},
      {"251st vector",
       "COLUMNS\n" + cols250 + "RHS\n" + vcard("RHS1", "LIM1", "1."),
       {"  ***  RHS1     вRHS       251-ый столбец ***"},
       1},
      {"5th right-hand side",
       "COLUMNS\n" + vcard("X1", "LIM1", "1.") + "RHS\n" + rhs5,
       {"  ***  RHS5     - 5-ый вектор в RHS      ***"},
       1},
      {"duplicate range name",
       "COLUMNS\n" + vcard("X1", "LIM1", "1.") + "RANGES\n" + vcard("R1", "LIM1", "1.") +
           vcard("R2", "LIM1", "1.") + vcard("R1", "COST", "1."),
       {" ***RANGES   R1       двойное имя, раскалывающее столбец ***"},
       1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Outcome r = translate(mps("T", "", rows + c.body + "ENDATA\n"));
    EXPECT_EQ(r.status, 1);
    for (const auto& msg : c.messages) EXPECT_TRUE(listing_has(msg)) << listing_dump();
    char count[8];
    std::snprintf(count, sizeof count, "%4d", c.nerr);
    EXPECT_TRUE(listing_has(std::string(" *** О Ш И Б К И      - - ") + count)) << listing_dump();
    EXPECT_FALSE(has("T.DAT"));
  }
}

// A first value of 0 does not make the next value for the same row a duplicate, unlike the 3. in
// VectorErrors. Both entries are stored, so row 2 stands twice in X1, NZ counts all three entries,
// and the zero appears in the total of zero coefficients.
TEST_F(Lpread, ZeroCoefficientIsStoredAndNoDuplicate) {
  std::string body = "ROWS\n" + rcard("N", "COST") + rcard("L", "LIM1") + "COLUMNS\n" +
                     vcard("X1", "LIM1", "0.", "LIM1", "2.") + vcard("X2", "COST", "1.") +
                     "ENDATA\n";
  Outcome r = translate(mps("T", "", body));
  EXPECT_EQ(r.status, 0);
  lp::ModelFile m = model("T.DAT");
  EXPECT_EQ(m.hdr.NZ, 3);
  EXPECT_EQ(m.hdr.NCOEF, 3);
  EXPECT_EQ(m.rowno, (std::vector<lp::int16>{2, 2, 1}));
  EXPECT_EQ(m.elem, (std::vector<float>{0.0f, 2.0f, 1.0f}));
  EXPECT_TRUE(listing_has("     3 Общее число спецификаций,   1  Коэфф.=0.0")) << listing_dump();
}

TEST_F(Lpread, StoreLimit) {
  // 100 rows and 16 columns would need 1600 entries; the 1501st is refused.
  std::string rows = "ROWS\n";
  for (int i = 1; i <= 100; ++i) rows += rcard("L", "R" + std::to_string(i));
  std::string cols = "COLUMNS\n";
  // Two rows per card, so i goes up by 2. Columns 1 to 15 fill the store with 15 * 100 = 1500
  // entries, and the first entry of C16 finds no room. C16 is already counted as a column by then,
  // which gives the density 1500 / (100 * 16) = .9375.
  for (int j = 1; j <= 16; ++j)
    for (int i = 1; i <= 100; i += 2)
      cols += vcard("C" + std::to_string(j), "R" + std::to_string(i), "1.",
                    "R" + std::to_string(i + 1), "1.");
  Outcome r = translate(mps("T", "NOLIST", rows + cols + "ENDATA\n"));
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(listing_has("  ***Расширенная матрица помещается вCOLUMNS  ***")) << listing_dump();
  EXPECT_TRUE(listing_has("  100      16       0       0       0    1500     .9375"))
      << listing_dump();
  EXPECT_FALSE(has("T.DAT"));

  // In BOUNDS a new pair needs room for two entries: 1499 entries leave none.
  std::string cols2 = "COLUMNS\n";
  // Counts down over both loops, so the cards stop in the middle of a column: 14 full columns and
  // 99 rows of C15 make 1499 entries. One entry would still fit, but a bound takes two.
  int left = 1499;
  for (int j = 1; left > 0; ++j)
    for (int i = 1; i <= 100 && left > 0; ++i, --left)
      cols2 += vcard("C" + std::to_string(j), "R" + std::to_string(i), "1.");
  Outcome r2 = translate(
      mps("T", "NOLIST", rows + cols2 + "BOUNDS\n" + bcard("UP", "B", "C1", "1.") + "ENDATA\n"));
  EXPECT_EQ(r2.status, 1);
  EXPECT_TRUE(listing_has("  ***Расширенная матрица помещается вBOUNDS   ***")) << listing_dump();
}

// Two cards with a blank name in a row belong to one vector, as cards with the same name do. The
// right-hand side is vector 2 and the range vector 3 after X1. The starts 1, 2, 4, 5 give them two
// entries and one entry, and because their stored names are blank, only the counts in the header
// tell that they exist.
TEST_F(Lpread, BlankRightHandSideNameIsAVector) {
  std::string body = "ROWS\n" + rcard("N", "COST") + rcard("L", "LIM1") + rcard("L", "LIM2") +
                     "COLUMNS\n" + vcard("X1", "LIM1", "1.") + "RHS\n" + vcard("", "LIM1", "4.") +
                     vcard("", "LIM2", "5.") + "RANGES\n" + vcard("", "LIM1", "1.") + "ENDATA\n";
  Outcome r = translate(mps("T", "", body));
  EXPECT_EQ(r.status, 0);
  lp::ModelFile m = model("T.DAT");
  EXPECT_EQ(m.hdr.NRHSV, 1);
  EXPECT_EQ(m.hdr.NRNGV, 1);
  EXPECT_EQ(m.hdr.RHSVEC[0], 2);
  EXPECT_EQ(m.hdr.RNGVEC[0], 3);
  EXPECT_EQ(m.colst, (std::vector<lp::int16>{1, 2, 4, 5}));
  EXPECT_EQ(m.vecnames, std::string(96, ' '));
}

// --- Bounds -----------------------------------------------------------------

struct BoundCase {
  const char* what;
  std::string cards;
  std::vector<lp::int16> rowno;  // the entries of the bound set(s)
  std::vector<float> elem;
  std::vector<std::string> messages;
  int nerr;
};

// A bound is stored as two entries: the column number with the first value, then a code with the
// second value. Each case compares these pairs as read back, after seven columns with one
// coefficient each, so that no right-hand side or range stands between them and the bounds.
TEST_F(Lpread, BoundPairs) {
  std::string rows = "ROWS\n" + rcard("N", "COST");
  std::string cols = "COLUMNS\n";
  for (int j = 1; j <= 7; ++j) cols += vcard("X" + std::to_string(j), "COST", "1.");
  // UP 10 and LO 2 join to code 15 with the lower bound 2 and the distance 10 - 2 = 8; the order
  // of the cards does not matter. Code 14 has no lower bound and holds the upper one with its sign
  // changed, 5 as -5. Only the pair just before can be joined: with X2 in between, or in a new
  // set, the same column starts a new pair. A PL card alone stores nothing.
  const BoundCase cases[] = {
      {"UP then LO",
       bcard("UP", "B", "X7", "10.") + bcard("LO", "B", "X7", "2."),
       {7, 15},
       {2.0f, 8.0f},
       {},
       0},
      {"LO then UP",
       bcard("LO", "B", "X3", "1.") + bcard("UP", "B", "X3", "4."),
       {3, 15},
       {1.0f, 3.0f},
       {},
       0},
      {"MI then UP",
       bcard("MI", "B", "X2") + bcard("UP", "B", "X2", "5."),
       {2, 14},
       {-5.0f, 0.0f},
       {},
       0},
      {"UP then MI",
       bcard("UP", "B", "X2", "5.") + bcard("MI", "B", "X2"),
       {2, 14},
       {-5.0f, 0.0f},
       {},
       0},
      {"UP 0 then UP",
       bcard("UP", "B", "X4", "0.") + bcard("UP", "B", "X4", "5."),
       {4, 14},
       {-5.0f, 0.0f},
       {" ** UP 0 для X4       означает MI (x <= 0); x = 0: FX 0"},
       0},
      {"single cards",
       bcard("FR", "B", "X1") + bcard("MI", "B", "X2") + bcard("UP", "B", "X3", "2.5") +
           bcard("ZO", "B", "X4", "7.") + bcard("FX", "B", "X5", "3.") +
           bcard("LO", "B", "X6", "-1.") + bcard("PL", "B", "X7"),
       {1, 1, 2, 4, 3, 5, 4, 6, 5, 12, 6, 13},
       {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 2.5f, 0.0f, 1.0f, 3.0f, 0.0f, -1.0f, 0.0f},
       {},
       0},
      {"separate pairs",
       bcard("UP", "B", "X1", "1.") + bcard("UP", "B", "X2", "2.") + bcard("LO", "B", "X1", "0.5"),
       {1, 5, 2, 5, 1, 13},
       {0.0f, 1.0f, 0.0f, 2.0f, 0.5f, 0.0f},
       {},
       0},
      {"new set, same column",
       bcard("UP", "B1", "X1", "4.") + bcard("LO", "B2", "X1", "1."),
       {1, 5, 1, 13},
       {0.0f, 4.0f, 1.0f, 0.0f},
       {},
       0},
      {"blank set name, then a named set",
       bcard("UP", "", "X1", "4.") + bcard("LO", "", "X1", "1.") + bcard("UP", "B2", "X1", "2."),
       {1, 15, 1, 5},
       {1.0f, 3.0f, 0.0f, 2.0f},
       {"Набор векторов ограничений:          ", "Набор векторов ограничений:  B2      "},
       0},
      {"value without a point: a warning, no error",
       bcard("FX", "B", "X5", "3") + bcard("MI", "B", "X6"),
       {5, 12, 6, 4},
       {0.00003f, 0.0f, 0.0f, 0.0f},
       {"   FX  X5            .00003",
        " ** Число без десятичной точки:            3 =        .00003"},
       0},
      {"value too small for a 4-byte real: a warning, no error",
       bcard("UP", "B", "X5", "1.E-46") + bcard("LO", "B", "X6", "-1.E-39"),
       {5, 4, 6, 13},  // an UP of 0: x <= 0, as lpread has always read it
       {0.0f, 0.0f, -1.E-39f, 0.0f},
       {" ** Число       1.E-46 слишком мало для 4-байтового числа: 0 или денормализованное",
        " ** Число      -1.E-39 слишком мало для 4-байтового числа: 0 или денормализованное"},
       0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Outcome r = translate(mps("T", "", rows + cols + "BOUNDS\n" + c.cards + "ENDATA\n"));
    EXPECT_EQ(r.status, 0);
    for (const auto& msg : c.messages) EXPECT_TRUE(listing_has(msg)) << listing_dump();
    lp::ModelFile m = model("T.DAT");
    // Element 7 is the eighth start, that of the first vector after the seven columns. Less 1 it
    // becomes an offset from 0: seven entries lie before it, so it is 8 - 1 = 7. Reading from
    // there to the end takes in a second bound set as well.
    int first = m.colst[7] - 1;
    EXPECT_EQ(std::vector<lp::int16>(m.rowno.begin() + first, m.rowno.end()), c.rowno);
    EXPECT_EQ(std::vector<float>(m.elem.begin() + first, m.elem.end()), c.elem);
  }
}

// A nonzero coefficient or right-hand side that a 4-byte real holds only as
// 0 or as a subnormal number is read as before, with a warning after its card.
TEST_F(Lpread, ValuesTooSmallForAFourByteRealAreWarned) {
  // 1.E-45 rounds to the smallest subnormal number and .1E-50 to 0, so both are warned about.
  // 1.2E-38 lies just above the smallest normal 4-byte real, about 1.175E-38, and must stay
  // without a warning.
  Outcome r = translate(mps("T", "",
                            "ROWS\n" + rcard("N", "COST") + rcard("L", "LIM") + "COLUMNS\n" +
                                vcard("X1", "COST", "1.", "LIM", "1.E-45") +
                                vcard("X2", "COST", "1.2E-38") + "RHS\n" +
                                vcard("RHS", "LIM", ".1E-50") + "ENDATA\n"));
  EXPECT_EQ(r.status, 0) << r.console;
  const std::vector<std::string> want = {
      " ** Число       1.E-45 слишком мало для 4-байтового числа: 0 или денормализованное",
      " ** Число       .1E-50 слишком мало для 4-байтового числа: 0 или денормализованное"};
  // The number of warnings is checked as well as their text: without it, a needless warning for
  // 1.2E-38 would go unseen. The comparison gives true or false, which is added as 1 or 0.
  int warned = 0;
  for (const auto& l : lines("T.LSS")) warned += l.find("слишком мало") != std::string::npos;
  EXPECT_EQ(warned, 2) << listing_dump();
  for (const auto& w : want) EXPECT_TRUE(listing_has(w)) << listing_dump();
  EXPECT_TRUE(has("T.DAT"));
}

// Every case ends with exactly one error and without a model file. In contrast to BoundPairs, the
// cards here name a column, type or set that cannot be taken, or add to a pair that cannot be
// joined.
TEST_F(Lpread, BadBoundCards) {
  std::string rows = "ROWS\n" + rcard("N", "COST");
  std::string cols = "COLUMNS\n" + vcard("X1", "COST", "1.") + vcard("X2", "COST", "1.");
  // A third card for X1 fails because the first two have already made a complete pair. For an
  // unknown type the message is followed by the card itself, printed like any bound line. The
  // fifth bound set meets the same limit of four as right-hand sides do.
  const BoundCase cases[] = {
      {"LO then FX",
       bcard("LO", "B", "X1", "1.") + bcard("FX", "B", "X1", "2."),
       {},
       {},
       {"  Индикатор границы для того же столбца неправилен **"},
       1},
      {"third card",
       bcard("UP", "B", "X1", "4.") + bcard("LO", "B", "X1", "1.") + bcard("UP", "B", "X1", "3."),
       {},
       {},
       {"  Индикатор границы для того же столбца неправилен **"},
       1},
      {"unknown type",
       bcard("XX", "B", "X1", "1."),
       {},
       {},
       {" *** Индикатор границы в следующей линии неверен", "   XX  X1           1.00000"},
       1},
      {"undefined column",
       bcard("UP", "B", "NOCOL", "1."),
       {},
       {},
       {" ***Имя столбца в следующей строке не определено ***"},
       1},
      {"fifth bound set",
       bcard("UP", "B1", "X1", "1.") + bcard("UP", "B2", "X1", "1.") +
           bcard("UP", "B3", "X1", "1.") + bcard("UP", "B4", "X1", "1.") +
           bcard("UP", "B5", "X1", "1."),
       {},
       {},
       {"  ***  B5       - 5-ый вектор в BOUNDS   ***"},
       1},
      {"RANGES after BOUNDS",
       bcard("UP", "B", "X1", "1.") + "RANGES\n",
       {},
       {},
       {" *** RANGES   следует ->BOUNDS   Имя секции неправильно ***"},
       1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Outcome r = translate(mps("T", "", rows + cols + "BOUNDS\n" + c.cards + "ENDATA\n"));
    EXPECT_EQ(r.status, 1);
    for (const auto& msg : c.messages) EXPECT_TRUE(listing_has(msg)) << listing_dump();
    char count[8];
    std::snprintf(count, sizeof count, "%4d", c.nerr);
    EXPECT_TRUE(listing_has(std::string(" *** О Ш И Б К И      - - ") + count)) << listing_dump();
    EXPECT_FALSE(has("T.DAT"));
  }
}

// --- Numbers ----------------------------------------------------------------

TEST_F(Lpread, NumberReading) {
  // Both value fields of a card are tested, twelve columns from 25 and from 50. Without a point
  // the last five digits are decimals, so 2 is read as 0.00002 and 1 as 0.00001. The values of X2
  // start at the left edge of their fields: the blanks after 1.5E-2 do not count as digits, and
  // the last field is cut by the end of the card.
  std::string body = "ROWS\n" + rcard("N", "COST") + rcard("L", "LIM1") + "COLUMNS\n" +
                     vcard("X1", "COST", "2", "LIM1", "2.") +
                     at(at(at(at("    X2", 15, "COST"), 25, "1.5E-2"), 40, "LIM1"), 50, "1") +
                     "\n" + "ENDATA\n";
  Outcome r = translate(mps("T", "", body));
  EXPECT_EQ(r.status, 0);
  lp::ModelFile m = model("T.DAT");
  EXPECT_EQ(m.elem, (std::vector<float>{0.00002f, 2.0f, 0.015f, 0.00001f}));
  // Values without a decimal point are read as before, with a warning; no error.
  EXPECT_TRUE(listing_has(" ** Число без десятичной точки:            2 =        .00002"))
      << listing_dump();
  EXPECT_TRUE(listing_has(" ** Число без десятичной точки: 1            =        .00001"))
      << listing_dump();
}

TEST_F(Lpread, ValueThatIsNoNumberIsAFileErrorWithItsLine) {
  std::string body = "ROWS\n" + rcard("N", "COST") + "COLUMNS\n" +
                     vcard("X1", "COST", "in thousands") + "ENDATA\n";
  Outcome r = translate(mps("T", "", body));
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.console.find("File error"), std::string::npos) << r.console;
  EXPECT_NE(r.console.find("line 6"), std::string::npos) << r.console;
  EXPECT_NE(r.console.find("T.MPS"), std::string::npos) << r.console;
  EXPECT_FALSE(has("T.DAT"));

  // 1.0E39 is well written but larger than the largest 4-byte real, about 3.4E38, and is reported
  // in the same way as text.
  Outcome r2 = translate(mps(
      "T", "",
      "ROWS\n" + rcard("N", "COST") + "COLUMNS\n" + vcard("X1", "COST", "1.0E39") + "ENDATA\n"));
  EXPECT_EQ(r2.status, 2);
  EXPECT_NE(r2.console.find("line 6"), std::string::npos) << r2.console;
}

// --- Listing pages and commands ---------------------------------------------

TEST_F(Lpread, PagesOfFiveWithSevenColumns) {
  // At width 80 a page takes five columns, so seven make a page of five and one of two; the
  // right-hand side begins a page of its own. X7 alone has a value in LIM1, so that row is
  // otherwise blank.
  std::string body = "ROWS\n" + rcard("N", "COST") + rcard("G", "LIM1") + "COLUMNS\n";
  for (int j = 1; j <= 7; ++j)
    body += vcard("X" + std::to_string(j), "COST", std::to_string(j) + ".");
  body += vcard("X7", "LIM1", "-0.5") + "RHS\n" + vcard("RHS1", "LIM1", "12.25") + "ENDATA\n";
  Outcome r = translate(mps("T", "", body), "80");
  EXPECT_EQ(r.status, 0);
  // An empty cell is twelve blanks, hence 60 after the row name on the first page. Values below 1
  // are printed without a leading zero, -.50000. The density is 8 coefficients over 2 * 7 places,
  // .5714, and the total of 9 adds the right-hand side.
  const std::vector<std::string> expected = {
      "",
      "     COLUMNS     1 TO   5",
      "",
      "               X1          X2          X3          X4          X5      ",
      "COST         1.00000     2.00000     3.00000     4.00000     5.00000",
      "LIM1    " + std::string(60, ' '),
      "     COLUMNS     6 TO   7",
      "",
      "               X6          X7      ",
      "COST         6.00000     7.00000",
      "LIM1                     -.50000",
      "     RHS         1 TO   1",
      "",
      "               RHS1    ",
      "COST     N             ",
      "LIM1     G     12.25000",
      "",
      "",
      "строки столбцы правые диапазоны ограни- коефф.плотно-сть",
      "               части            чения",
      "    2       7       1       0       0       8     .5714",
      "",
      "     9 Общее число спецификаций,   0  Коэфф.=0.0",
      "",
  };
  EXPECT_EQ(lines("T.LSS"), expected) << listing_dump();
}

// Twelve columns are enough to show the limits at both ends. Width 10 still gives one column per
// page, so the last page is 12 TO 12; width 999 gives no more than ten, which leaves 11 and 12 for
// the second page. Width 132 lies between them with eight.
TEST_F(Lpread, WidthIsBroughtIntoOneToTen) {
  std::string body = "ROWS\n" + rcard("N", "COST") + "COLUMNS\n";
  for (int j = 1; j <= 12; ++j) body += vcard("X" + std::to_string(j), "COST", "1.");
  body += "ENDATA\n";
  const std::pair<const char*, std::vector<std::string>> cases[] = {
      {"10", {"     COLUMNS     1 TO   1", "     COLUMNS    12 TO  12"}},
      {"132", {"     COLUMNS     1 TO   8", "     COLUMNS     9 TO  12"}},
      {"999", {"     COLUMNS     1 TO  10", "     COLUMNS    11 TO  12"}},
  };
  for (const auto& [width, heads] : cases) {
    SCOPED_TRACE(width);
    Outcome r = translate(mps("T", "", body), width);
    EXPECT_EQ(r.status, 0);
    for (const auto& h : heads) EXPECT_TRUE(listing_has(h)) << listing_dump();
  }
}

TEST_F(Lpread, Commands) {
  std::string body = "ROWS\n" + rcard("N", "COST") + rcard("L", "LIM1") + "COLUMNS\n" +
                     vcard("X1", "COST", "1.", "LIM1", "1.") + "BOUNDS\n" +
                     bcard("UP", "BND1", "X1", "3.") + "ENDATA\n";
  // The total is two coefficients and the two entries of the one bound, and it is the same under
  // every command.
  const std::string totals = "     4 Общее число спецификаций,   0  Коэфф.=0.0";
  const std::string question = "ВВЕДИТЕ МАХ ДЛИНУ CТРОКИ ЛИСТИНГА ";
  // LIST: question, listing, no model file.
  put("T.MPS", mps("T", "LIST", body));
  Outcome r = run("T.MPS\n80\n");
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.console.find("CMD=LIST  \r\n" + question), std::string::npos) << r.console;
  EXPECT_TRUE(listing_has("     COLUMNS     1 TO   1")) << listing_dump();
  EXPECT_TRUE(listing_has("   UP  X1           3.00000")) << listing_dump();
  EXPECT_TRUE(listing_has(totals)) << listing_dump();
  // This has to be checked before the next run, because NOLIST writes T.DAT.
  EXPECT_FALSE(has("T.DAT"));
  // NOLIST: no question (the width line is never read), no pages, no bound lines, a model file.
  put("T.MPS", mps("T", "NOLIST", body));
  r = run("T.MPS\n");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.console.find(question), std::string::npos) << r.console;
  // The echo of the command is followed directly by the closing 30, so nothing was asked in
  // between.
  EXPECT_TRUE(r.console.ends_with("CMD=NOLIST\r\n30\r\n")) << r.console;
  // The full list, to show that no page and no bound line slipped in: empty lines, the statistics
  // and the totals are the whole listing.
  EXPECT_EQ(lines("T.LSS"),
            (std::vector<std::string>{"", "", "", stats_lines("")[0], stats_lines("")[1],
                                      "    2       1       0       0       1       2    1.0000", "",
                                      totals, ""}))
      << listing_dump();
  EXPECT_TRUE(has("T.DAT"));
  // A blank command: question, listing and model file.
  fs::remove(dir_ / "T.DAT");
  put("T.MPS", mps("T", "", body));
  r = run("T.MPS\n80\n");
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.console.find(question), std::string::npos);
  EXPECT_TRUE(listing_has("     COLUMNS     1 TO   1")) << listing_dump();
  EXPECT_TRUE(has("T.DAT"));
}

TEST_F(Lpread, NolistEmptiesTheBlockOfTenWithoutOutput) {
  // Twelve columns under NOLIST: the block holds ten and is emptied silently,
  // so the same row in column 11 is no duplicate.
  std::string body = "ROWS\n" + rcard("N", "COST") + "COLUMNS\n";
  for (int j = 1; j <= 12; ++j) body += vcard("X" + std::to_string(j), "COST", "1.");
  // The empty width becomes an empty line after the file name. Under NOLIST it is not asked for.
  Outcome r = translate(mps("T", "NOLIST", body + "ENDATA\n"), "");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(model("T.DAT").hdr.N, 12);
}

TEST_F(Lpread, StatisticsAndDensity) {
  // The 0 in R2 counts as a stored entry in the density, 4 / (3 * 2) = .6667, and is counted again
  // in the total of zero coefficients.
  std::string body = "ROWS\n" + rcard("N", "COST") + rcard("L", "R1") + rcard("L", "R2") +
                     "COLUMNS\n" + vcard("X1", "COST", "1.", "R1", "2.") +
                     vcard("X2", "R1", "1.", "R2", "0.") + "ENDATA\n";
  Outcome r = translate(mps("T", "", body));
  EXPECT_EQ(r.status, 0);
  EXPECT_TRUE(listing_has("    3       2       0       0       0       4     .6667"))
      << listing_dump();
  EXPECT_TRUE(listing_has("     4 Общее число спецификаций,   1  Коэфф.=0.0")) << listing_dump();
  lp::ModelFile m = model("T.DAT");
  EXPECT_EQ(m.hdr.NRNGV, 0);
  EXPECT_EQ(m.hdr.NBNDV, 0);
  // Two column starts and the closing one; there are no right-hand sides, ranges or bounds to add
  // more.
  EXPECT_EQ(m.hdr.NCOLST, 3);
  // No column at all: density 0.
  r = translate(mps("T", "", "ROWS\n" + rcard("N", "COST") + "COLUMNS\nENDATA\n"));
  EXPECT_EQ(r.status, 0);
  EXPECT_TRUE(listing_has("    1       0       0       0       0       0     .0000"))
      << listing_dump();
}

// --- Files and names ---------------------------------------------------------

TEST_F(Lpread, ListingNames) {
  std::string text = mps("PLAN1", "", "ROWS\n" + rcard("N", "COST") + "COLUMNS\nENDATA\n");
  // The first two names have LS put over two of their last three characters. AB is too short for
  // that and gets .LST added.
  const std::pair<const char*, const char*> cases[] = {
      {"TEST.DAT", "TEST.LST"}, {"A.MPS", "A.LSS"}, {"AB", "AB.LST"}};
  for (const auto& [in, listing] : cases) {
    SCOPED_TRACE(in);
    put(in, text);
    Outcome r = run(std::string(in) + "\n80\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(has(listing));
    EXPECT_TRUE(has("PLAN1.DAT"));
  }
}

// For a name that ends in LST the rule for listing names gives the same name back, so opening the
// listing would destroy the input. The run must stop before that: the input keeps its bytes, and
// the log is the only new file.
TEST_F(Lpread, ListingThatWouldReplaceTheInputStops) {
  std::string text = mps("PLAN1", "", "ROWS\n" + rcard("N", "COST") + "COLUMNS\nENDATA\n");
  put("MODEL.LST", text);
  Outcome r = run("MODEL.LST\n80\n");
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(
      r.console.ends_with("*** Имя листинга совпадает с именем входного файла ***\r\n0\r\n"))
      << r.console;
  EXPECT_EQ(get("MODEL.LST"), text);
  EXPECT_EQ(files(), (std::vector<std::string>{"INP.LOG", "MODEL.LST"}));
}

// The program writes its log under this name in the directory it runs in. The form with ./ shows
// that another spelling of the same file has to be refused too, and the input must keep its bytes
// each time.
TEST_F(Lpread, MpsFileCalledInpLogIsNotReplacedByTheLog) {
  std::string text = mps("PLAN1", "", "ROWS\n" + rcard("N", "COST") + "COLUMNS\nENDATA\n");
  // Typed at once, and typed after a blank answer.
  for (const char* typed : {"INP.LOG\n80\n", "\nINP.LOG\n80\n", "./INP.LOG\n80\n"}) {
    SCOPED_TRACE(typed);
    for (const auto& f : files()) std::filesystem::remove(f);
    put("INP.LOG", text);
    Outcome r = run(typed);
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.console.ends_with("*** Файл данных не может называться INP.LOG ***\r\n0\r\n"))
        << r.console;
    EXPECT_EQ(get("INP.LOG"), text);
    EXPECT_EQ(files(), (std::vector<std::string>{"INP.LOG"}));
  }
}

// The listing name has to come from the answer that was accepted. Made from the blank first answer
// it would be .LST, because a name of fewer than three characters gets that ending added.
TEST_F(Lpread, BlankNameIsAskedAgainAndCountsForTheListing) {
  put("EX.MPS", kExample);
  Outcome r = run("\nEX.MPS\n80\n");
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.console.find("File name missing or blank - Please enter name"), std::string::npos);
  EXPECT_TRUE(has("EX.LSS"));
  EXPECT_TRUE(has("EXAMPLE.DAT"));
  EXPECT_FALSE(has(".LST"));
}

TEST_F(Lpread, MissingMpsFileIsAFileError) {
  // The run ends with the file error report: the log it was writing is
  // discarded and an older one stays as it was.
  Outcome r = run("NONE.MPS\n80\n");
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.console.find("NONE.MPS"), std::string::npos) << r.console;
  // Neither a log nor a listing remains, although the file name had already been asked for and
  // answered.
  EXPECT_EQ(files(), (std::vector<std::string>{}));
  put("INP.LOG", "old log");
  r = run("NONE.MPS\n80\n");
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(files(), (std::vector<std::string>{"INP.LOG"}));
  EXPECT_EQ(get("INP.LOG"), "old log");
}

// The body is valid in every case, so the single error can only come from the model name or from
// the file it leads to. Names of dots alone are refused because the file would begin with a point:
// ".." would give ...DAT.
TEST_F(Lpread, ModelFileNameChecks) {
  const std::string body =
      "ROWS\n" + rcard("N", "COST") + "COLUMNS\n" + vcard("X1", "COST", "1.") + "ENDATA\n";
  struct Case {
    const char* what;
    const char* mps_name;
    std::string name;
    std::string message;
  };
  // PLAN1 read from PLAN1.DAT would write the model over its own input. The blank, inner blank and
  // slash cases fail on the name itself, while LPTEMP and BASIS are good names that belong to
  // files of the package.
  const Case cases[] = {
      {"model file is the input", "PLAN1.DAT", "PLAN1",
       " *** Файл модели совпадает с входным файлом ***"},
      {"blank name", "T.MPS", "", " *** Недопустимое имя модели:          ***"},
      {"leading blank", "T.MPS", " PLAN", " *** Недопустимое имя модели:  PLAN    ***"},
      {"inner blank", "T.MPS", "PL AN", " *** Недопустимое имя модели: PL AN    ***"},
      {"slash", "T.MPS", "../X", " *** Недопустимое имя модели: ../X     ***"},
      {"own file", "T.MPS", "LPTEMP",
       " *** Файл модели LPTEMP.DAT нельзя записать: это файл самого пакета ***"},
      {"own file", "T.MPS", "BASIS",
       " *** Файл модели BASIS.DAT нельзя записать: это файл самого пакета ***"},
      {"two dots", "T.MPS", "..",
       " *** Файл модели ...DAT нельзя записать: имя из одних точек дало бы скрытый файл ***"},
      {"one dot", "T.MPS", ".",
       " *** Файл модели ..DAT нельзя записать: имя из одних точек дало бы скрытый файл ***"},
      {"eight dots", "T.MPS", "........",
       " *** Файл модели .........DAT нельзя записать: имя из одних точек дало бы скрытый файл "
       "***"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string text = mps(c.name, "", body);
    put(c.mps_name, text);
    Outcome r = run(std::string(c.mps_name) + "\n80\n");
    EXPECT_EQ(r.status, 1);
    std::string listing = listing_name_for_test(c.mps_name);
    EXPECT_TRUE(listing_has(c.message, listing)) << listing_dump(listing);
    EXPECT_TRUE(listing_has(" *** О Ш И Б К И      - -    1", listing)) << listing_dump(listing);
    // The input must be unchanged after a refusal, above all in the first case, where it has the
    // name of the model file.
    EXPECT_EQ(get(c.mps_name), text);
    EXPECT_FALSE(has("LPTEMP.DAT"));
    EXPECT_FALSE(has("BASIS.DAT"));
    // The input goes first so that the list of files holds just what the run wrote. The listing is
    // removed after that, since the next case may use another input name and would otherwise find
    // it.
    fs::remove(dir_ / c.mps_name);
    // Nothing besides the input's listing and the log is written.
    EXPECT_EQ(files(), (std::vector<std::string>{"INP.LOG", listing}));
    fs::remove(dir_ / listing);
  }
}

// A translation with errors leaves an older model file of its name as it
// was, and its listing ends with a line that says so; the line stands only
// where such a model file exists, on every way of ending with errors.
TEST_F(Lpread, ListingWithErrorsTellsOfAnOlderModelFile) {
  put("EX.MPS", kExample);
  // A good run makes the older model file. It is asserted because the rest of the test compares
  // with its bytes.
  ASSERT_EQ(run("EX.MPS\n80\n").status, 0);
  const std::string older = get("EXAMPLE.DAT");
  const std::string stale =
      " *** Файл модели EXAMPLE.DAT остался от прежней трансляции: в нем не модель этого файла ***";
  std::string bad_number(kExample);
  bad_number.replace(bad_number.find("4.0"), 3, "4.Q");
  std::string no_row =
      mps("EXAMPLE", "", "ROWS\nCOLUMNS\n" + vcard("X1", "COST", "1.") + "ENDATA\n");
  std::string bad_row(kExample);
  bad_row.replace(bad_row.find("LIM1\n"), 5, "LIM1\n    X9        NOROW              1.0\n");
  struct Case {
    const char* what;
    std::string text;
    int status;
    const char* last;  // the line before the note
  };
  const Case cases[] = {
      {"undefined row", bad_row, 1, " *** О Ш И Б К И      - -    1"},
      {"no row", no_row, 1, " *** Определена не строка. редактирование закончено ***"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    put("EX.MPS", c.text);
    Outcome r = run("EX.MPS\n80\n");
    EXPECT_EQ(r.status, c.status) << r.console;
    std::vector<std::string> l = lines("EX.LSS");
    while (!l.empty() && l.back().empty()) l.pop_back();
    // The two last lines are read by index below, so the test must end here if the listing is
    // shorter.
    ASSERT_GE(l.size(), 2U) << listing_dump("EX.LSS");
    EXPECT_EQ(l[l.size() - 1], stale) << listing_dump("EX.LSS");
    EXPECT_EQ(l[l.size() - 2], c.last) << listing_dump("EX.LSS");
    EXPECT_EQ(get("EXAMPLE.DAT"), older);
    EXPECT_EQ(files(), (std::vector<std::string>{"EX.LSS", "EX.MPS", "EXAMPLE.DAT", "INP.LOG"}));
    // Without the older model file the listing has no such line.
    fs::remove(dir_ / "EXAMPLE.DAT");
    r = run("EX.MPS\n80\n");
    EXPECT_EQ(r.status, c.status);
    EXPECT_FALSE(listing_has(stale, "EX.LSS")) << listing_dump("EX.LSS");
    EXPECT_FALSE(has("EXAMPLE.DAT"));
    // Puts the older file back for the next case, and after the last one for the run with the bad
    // number, which also expects to find it unchanged.
    put("EXAMPLE.DAT", older);
  }
  // A number that is no number ends with a file error, which replaces no file.
  put("EX.MPS", bad_number);
  EXPECT_EQ(run("EX.MPS\n80\n").status, 2);
  EXPECT_EQ(get("EXAMPLE.DAT"), older);
}

TEST_F(Lpread, ModelFileReplacesOnlyModelFiles) {
  put("EX.MPS", kExample);
  // The file has the right name but not the contents of a model file. The run must refuse it with
  // code 1 and leave it as it is, since it may be data of the user.
  put("EXAMPLE.DAT", "not a model file");
  Outcome r = run("EX.MPS\n80\n");
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(listing_has(
      " *** Файл модели EXAMPLE.DAT нельзя записать: это не файл модели, записанный lpread ***",
      "EX.LSS"))
      << listing_dump("EX.LSS");
  EXPECT_EQ(get("EXAMPLE.DAT"), "not a model file");
  // An older model file of the same name is replaced.
  fs::remove(dir_ / "EXAMPLE.DAT");
  ASSERT_EQ(run("EX.MPS\n80\n").status, 0);
  std::string first = get("EXAMPLE.DAT");
  // Changes the right-hand side from 4.0 to 5.0. The position is searched in a second copy of the
  // same text, so it is valid for the copy being changed.
  put("EX.MPS", std::string(kExample).replace(std::string(kExample).find("4.0"), 3, "5.0"));
  ASSERT_EQ(run("EX.MPS\n80\n").status, 0);
  EXPECT_NE(get("EXAMPLE.DAT"), first);
  // Entries 0 and 1 are the two coefficients of X1, so entry 2 is the right-hand side that was
  // changed.
  EXPECT_EQ(model("EXAMPLE.DAT").elem[2], 5.0f);
}

// A file of the user under this name must survive a whole translation, neither overwritten during
// the run nor removed at its end.
TEST_F(Lpread, ScratchFileOfTheSameNameIsLeftAlone) {
  put("EX.MPS", kExample);
  put("HELP.VXN", "user data");
  Outcome r = run("EX.MPS\n80\n");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(get("HELP.VXN"), "user data");
}

// --- The shared models --------------------------------------------------------

TEST_F(Lpread, SharedModelsTranslateAndReadBack) {
  // Whole models of known size, translated and compared with counts made by the test itself from
  // the MPS text. KB2 is the one with a bound set and without a right-hand side; the others are
  // the reverse.
  struct Case {
    const char* file;
    int rows, cols, nrhsv, nbndv;
  };
  const Case cases[] = {
      {"AFIRO", 28, 32, 1, 0},    {"SC50A", 51, 48, 1, 0}, {"KB2", 44, 41, 0, 1},
      {"ADLITTLE", 57, 97, 1, 0}, {"BLEND", 75, 83, 1, 0},
  };
  fs::path models(LP_MODELS_DIR);
  // Without the directory of models the test is marked as skipped, not failed.
  if (!fs::exists(models)) GTEST_SKIP() << "no shared models at " << models;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    std::string name = std::string(c.file) + ".MPS";
    std::string text = slurp(models / name);
    put(name, text);
    Outcome r = run(name + "\n132\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(r.console.ends_with("\r\n30\r\n"));
    lp::ModelFile m = model(std::string(c.file) + ".DAT");
    EXPECT_EQ(m.hdr.M, c.rows);
    EXPECT_EQ(m.hdr.N, c.cols);
    EXPECT_EQ(m.hdr.NRHSV, c.nrhsv);
    EXPECT_EQ(m.hdr.NRNGV, 0);
    EXPECT_EQ(m.hdr.NBNDV, c.nbndv);
    // The entries: every data pair of COLUMNS and RHS, two per bound card.
    int pairs = 0, bounds = 0;
    std::string section;
    std::istringstream in(text);
    std::string line;
    for (int k = 0; std::getline(in, line); ++k) {
      // The first two lines are the model name and the command, which may look like data or a
      // header, so they are left out by number. Comment lines are left out in any section.
      if (k < 2 || line.empty() || line[0] == '*') continue;
      if (line[0] != ' ') {
        // A header starts in column 1, and its name ends at the first blank. If there is none, the
        // whole line is taken.
        section = line.substr(0, line.find(' '));
        continue;
      }
      // A second pair exists when its row name, eight characters from column 40 (offset 39), is
      // not blank. The length is tested first because substr() throws when its start lies beyond
      // the end of a short card.
      if (section == "COLUMNS" || section == "RHS")
        pairs +=
            (line.size() > 39 && line.substr(39, 8).find_first_not_of(' ') != std::string::npos)
                ? 2
                : 1;
      if (section == "BOUNDS") ++bounds;
    }
    // Two entries per bound card holds only while no two cards join into one pair and no card is a
    // lone PL. A model added to the table must meet this too.
    EXPECT_EQ(m.hdr.NZ, pairs + 2 * bounds);
    EXPECT_EQ(static_cast<int>(m.rowno.size()), m.hdr.NZ);
    // The last start is one past the final entry, counted from 1, so it ties the column starts to
    // the number of entries.
    EXPECT_EQ(m.colst.back(), m.hdr.NZ + 1);
    // The listing reads as code page 866 and holds the totals line.
    std::string listing = std::string(c.file) + ".LSS";
    char totals[64];
    // Six wide, as the total is printed in the listing, since the line is compared whole.
    std::snprintf(totals, sizeof totals, "%6d", m.hdr.NZ);
    EXPECT_TRUE(
        listing_has(std::string(totals) + " Общее число спецификаций,   0  Коэфф.=0.0", listing));
  }
}

}  // namespace
