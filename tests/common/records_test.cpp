// Model file, start file and basis file: exact bytes, round trips and the
// file error report for damaged files.
#include <gtest/gtest.h>

#include "common/modelfile.h"
#include "common/startfile.h"
#include "common/units.h"
#include "tests/common/test_util.h"

namespace lp {
namespace {

using testing::hex;
using testing::run_with_input;
using testing::slurp;
using testing::spit;
using testing::TempDir;

// The model of two rows (COST free, LIM1 at most 4) and one column X1 with
// an upper bound of 3.
ModelFile example_model() {
  // The example is kept consistent by hand: the counts in the header, the start positions and the
  // five entries have to agree, since the tests below reuse it as valid input and then break one
  // thing at a time.
  ModelFile m;
  m.hdr.NAME = "EXAMPLE ";
  m.hdr.M = 2;
  m.hdr.N = 1;
  m.hdr.NRHSV = 1;
  m.hdr.NBNDV = 1;
  // NZ counts the whole store, bound entries included: 2 coefficients of X1, 1 right-hand side and
  // 2 for the bound pair make 5. NCOEF counts the 2 coefficients alone.
  m.hdr.NZ = 5;
  m.hdr.NCOEF = 2;
  // These are vector numbers in the store, where the matrix columns come first: X1 is vector 1, so
  // RHS1 is vector 2 and BND1 vector 3. A 0 fills an unused place.
  m.hdr.RHSVEC = {2, 0, 0, 0};
  m.hdr.BNDVEC = {3, 0, 0, 0};
  m.hdr.NCOLST = 4;
  // The names take a fixed 96 bytes: four places of 8 for right-hand sides, four for ranges (blank
  // here) and four for bound sets.
  m.vecnames = std::string("RHS1    ") + std::string(24, ' ') + std::string(32, ' ') + "BND1    " +
               std::string(24, ' ');
  m.rowtype = "FP";
  // Vector v runs from its start position to the one before the next, so X1 has entries 1..2, RHS1
  // entry 3 and BND1 entries 4..5. The closing 6 is NZ + 1.
  m.colst = {1, 3, 4, 6};
  // The last two entries are not rows but a bound pair: column 1 with first value 0.0, then code 5
  // (upper bound) with second value 3.0.
  m.rowno = {1, 2, 2, 1, 5};
  m.elem = {1.0F, 1.0F, 4.0F, 0.0F, 3.0F};
  m.rownames = {"COST    ", "LIM1    "};
  m.colnames = {"X1      "};
  return m;
}

// A record on disk is its data between two equal length words, so it takes 8 bytes more than the
// data. The byte offsets in the tests below rest on this: a 52-byte header fills 60 bytes.
std::string frame(const std::string& data) {
  std::string len(4, '\0');
  auto n = static_cast<std::uint32_t>(data.size());
  // The shifts put the low byte first whatever the byte order of the machine; 52 becomes 34 00 00
  // 00.
  for (int k = 0; k < 4; ++k) len[static_cast<std::size_t>(k)] = static_cast<char>(n >> (8 * k));
  return len + data + len;
}

TEST(ModelFile, ExampleBytes) {
  TempDir dir;
  ASSERT_EQ(run_with_input(
                [] {
                  open_new(1, "EXAMPLE.DAT", FileKind::record);
                  write_model_file(1, example_model());
                  close_unit(1);
                },
                "")
                .status,
            0);
  // The bytes are spelt out by hand instead of being read back, because a mistake made alike by
  // writer and reader would pass a round trip. Words and floats are low byte first: 1.0 is
  // 0000803F.
  std::string expected =
      frame("EXAMPLE " + hex("0200 0100 0100 0000 0100 0500 0200"
                             "0200 0000 0000 0000  0000 0000 0000 0000  0300 0000 0000 0000"
                             "0400 0000 0000")) +
      frame(std::string("RHS1    ") + std::string(56, ' ') + "BND1    " + std::string(24, ' ')) +
      frame("FP") + frame(hex("0100 0300 0400 0600")) + frame(hex("0100 0200 0200 0100 0500")) +
      frame(hex("0000803F 0000803F 00008040 00000000 00004040")) + frame("COST    LIM1    ") +
      frame("X1      ");
  EXPECT_EQ(slurp("EXAMPLE.DAT"), expected);
}

TEST(ModelFile, RoundTripAndOddRowCountPadding) {
  TempDir dir;
  ModelFile m = example_model();
  // The third row has no entries, so the start positions and the store stay valid; M, the letters
  // and the row names must grow together.
  m.hdr.M = 3;
  m.rowtype = "FPX";
  m.rownames.push_back("LIM2    ");
  ModelFile back;
  ASSERT_EQ(run_with_input(
                [&] {
                  open_new(1, "M3.DAT", FileKind::record);
                  write_model_file(1, m);
                  close_unit(1);
                  open_old(1, "M3.DAT", FileKind::record);
                  back = read_model_file(1);
                  close_unit(1);
                },
                "")
                .status,
            0);
  // The blank that pads the record must not come back as a fourth row letter.
  EXPECT_EQ(back.rowtype, "FPX");
  EXPECT_EQ(back.colst, m.colst);
  EXPECT_EQ(back.rowno, m.rowno);
  EXPECT_EQ(back.elem, m.elem);
  EXPECT_EQ(back.rownames, m.rownames);
  EXPECT_EQ(back.colnames, m.colnames);
  // Record 3 of three letters is padded to four bytes.
  std::string bytes = slurp("M3.DAT");
  EXPECT_NE(bytes.find(frame("FPX ")), std::string::npos);
  EXPECT_TRUE(is_model_file("M3.DAT"));
}

TEST(ModelFile, HundredRowsNeedNoPadding) {
  TempDir dir;
  ModelFile m;
  m.hdr.NAME = "BIG     ";
  m.hdr.M = 100;
  m.hdr.N = 1;
  m.hdr.NZ = 1;
  m.hdr.NCOEF = 1;
  m.hdr.NCOLST = 2;
  m.rowtype = "F" + std::string(99, 'P');
  m.colst = {1, 2};
  // The single entry lies in row 100, the highest row number this model allows; a row count of 101
  // is refused in the damaged-file test below.
  m.rowno = {100};
  m.elem = {2.0F};
  for (int i = 1; i <= 100; ++i) m.rownames.push_back(name8("R" + std::to_string(i)));
  m.colnames = {"X1      "};
  ModelFile back;
  ASSERT_EQ(run_with_input(
                [&] {
                  open_new(1, "BIG.DAT", FileKind::record);
                  write_model_file(1, m);
                  close_unit(1);
                  open_old(1, "BIG.DAT", FileKind::record);
                  back = read_model_file(1);
                },
                "")
                .status,
            0);
  // Record 3 holds exactly the hundred letters; it follows records 1 and 2.
  EXPECT_EQ(slurp("BIG.DAT").substr(60 + 104, 108), frame(m.rowtype));
  EXPECT_EQ(back.rowtype, m.rowtype);
  EXPECT_EQ(back.rownames[99], "R100    ");
  EXPECT_EQ(back.rowno, m.rowno);
}

TEST(ModelFile, FileNames) {
  EXPECT_EQ(model_file_name("EXAMPLE "), "EXAMPLE.DAT");
  EXPECT_EQ(model_file_name("ABCDEFGH"), "ABCDEFGH.DAT");
  // The name ends at its first blank, so what follows an inner blank is lost as well as the
  // padding.
  EXPECT_EQ(model_file_name("AB CD   "), "AB.DAT");
}

// Damaged model files: each ends with the file error report (status 2).
TEST(ModelFile, DamagedFilesGiveFileErrorReport) {
  // The intact bytes are taken once and kept in memory, because the directory that holds the file
  // lasts only as long as the inner block.
  std::string good;
  {
    TempDir dir;
    run_with_input(
        [] {
          open_new(1, "G.DAT", FileKind::record);
          write_model_file(1, example_model());
          close_unit(1);
        },
        "");
    good = slurp("G.DAT");
  }
  // Overwrites bytes in place without changing the file's size, so the positions of later records
  // hold and the damage is confined to the patched field.
  auto patched = [&](std::size_t off, std::string bytes) {
    std::string s = good;
    s.replace(off, bytes.size(), bytes);
    return s;
  };
  // Offsets: record 1 data starts at byte 4; record 5 (ROWNO) data after
  // records 1..4 = 60 + 104 + 10 + 16 bytes, plus its own length word.
  const std::size_t rowno = 60 + 104 + 10 + 16 + 4;
  // Byte 4 + 52 is the header's closing length word and byte 60 the opening one of record 2. The
  // "short header" case changes the opening length to 51 and expects the complaint about the size,
  // so that check must come before the comparison of the two lengths. In ROWNO, offset 2 is the
  // second entry (row 3 of 2), 6 the bound's column and 8 its code.
  struct Case {
    const char* what;
    std::string bytes;
    const char* message;
  } cases[] = {
      {"empty file", "", "missing"},
      {"truncated", good.substr(0, good.size() - 3), "ends inside"},
      {"lengths disagree", patched(4 + 52, hex("33000000")), "lengths disagree"},
      {"short header", patched(0, hex("33000000")), "bytes where"},
      {"row count 0", patched(4 + 8, hex("0000")), "row count"},
      {"row count 101", patched(4 + 8, hex("6500")), "row count"},
      {"column count 251", patched(4 + 10, hex("FB00")), "column count"},
      {"row number 3", patched(rowno + 2, hex("0300")), "row number"},
      {"bound code 7", patched(rowno + 8, hex("0700")), "bound code"},
      {"bound column 2", patched(rowno + 6, hex("0200")), "bound column"},
      {"huge record", patched(4 + 52 + 4, hex("FFFFFF7F")), "record"},
  };
  for (const auto& c : cases) {
    TempDir dir;
    spit("BAD.DAT", c.bytes);
    auto r = run_with_input(
        [] {
          open_old(1, "BAD.DAT", FileKind::record);
          read_model_file(1);
        },
        "");
    EXPECT_EQ(r.status, 2) << c.what;
    EXPECT_NE(r.console.find("File error"), std::string::npos) << c.what;
    // Only a fragment of the message is compared, which ties the case to the check meant for it:
    // status 2 alone would also be met by a failure elsewhere.
    EXPECT_NE(r.console.find(c.message), std::string::npos) << c.what << ": " << r.console;
    EXPECT_NE(r.console.find("BAD.DAT"), std::string::npos) << c.what;
  }
}

TEST(EtaLayout, ThousandWordsLeftGive199Elements) {
  // S is word 6001, which leaves words 6001..7000. The values start at 6202 and take four words
  // each: 199 of them end at word 6997, and a 200th would need word 7001.
  EtaLayout e = eta_layout(7001 - 1000);
  EXPECT_EQ(e.V, e.S + 201);
  EXPECT_EQ(e.MAXEL, 199);
  // The last value ends three words before the end of the pool.
  EXPECT_EQ(e.V + 4 * e.MAXEL - 1, kPoolWords - 3);
}

// A start file of the example laid out from word 1.
StartFile example_start() {
  StartFile s;
  ModelFile m = example_model();
  s.hdr = m.hdr;
  s.ctl.IOBJ = 1;
  s.ctl.OBJSGN = 1.0F;
  s.ctl.TOLP = 1e-5F;
  s.ctl.LOGFRQ = 1;
  const int M = 2, N = 1;
  int pos = 1;
  // Each call takes the next free words, so the order of the calls below is the layout. Sizes are
  // in 16-bit words: a real4 takes two, hence 10 words for the 5 entries of ELEM.
  auto place = [&](int word, int words) {
    s.dir(word) = static_cast<int16>(pos);
    pos += words;
  };
  place(kDirLIMIT, 2 * M);
  place(kDirMAP, M + N);
  place(kDirBASIS, M);
  place(kDirST, M);
  place(kDirPI, 4 * M);
  place(kDirBETA, 4 * M);
  place(kDirALPHA, 4 * M);
  place(kDirCOLST, 4);
  place(kDirROWNO, 5);
  place(kDirELEM, 10);
  place(kDirRHSROW, 1);
  place(kDirRHSVAL, 2);
  s.dir(kDirNRHS) = 1;
  // With no ranges both lists are empty and share word 58 with the start of BNDVAL.
  place(kDirRNGVAL, 0);
  place(kDirRNGROW, 0);
  place(kDirBNDVAL, 4);
  place(kDirBNDCOL, 2);
  s.dir(kDirNBND) = 2;
  // The arrays fill words 1..63, so the eta file starts at 64. The damaged cases below count from
  // this number.
  s.dir(kDirETAROW) = static_cast<int16>(pos);
  I16Array colst(s.kore, s.dir(kDirCOLST), 4);
  int16 cs[] = {1, 3, 4, 6};
  for (int k = 1; k <= 4; ++k) colst(k) = cs[k - 1];
  I16Array rowno(s.kore, s.dir(kDirROWNO), 5);
  int16 rn[] = {1, 2, 2, 1, 5};
  for (int k = 1; k <= 5; ++k) rowno(k) = rn[k - 1];
  I16Array basis(s.kore, s.dir(kDirBASIS), M);
  basis(1) = 1;
  basis(2) = 2;
  I16Array map(s.kore, s.dir(kDirMAP), M + N);
  // MAP lists the M logicals before the columns, so X1 is word 3. It is non-basic at its lower
  // limit, which agrees with a BASIS made of the two logicals.
  map(3) = -1;
  I16Array(s.kore, s.dir(kDirRHSROW), 1)(1) = 2;
  I16Array bnd(s.kore, s.dir(kDirBNDCOL), 2);
  bnd(1) = 1;
  bnd(2) = 5;
  R4Array(s.kore, s.dir(kDirBNDVAL), 2)(2) = 3.0F;
  s.typ[0] = 'L';
  // Row letters start at index 250, behind room for 250 column letters: row 1 is the free COST,
  // row 2 is LIM1.
  s.typ[250] = 'F';
  s.typ[251] = 'P';
  return s;
}

TEST(StartFile, RoundTrip) {
  TempDir dir;
  StartFile s = example_start();
  StartFile back;
  ASSERT_EQ(run_with_input(
                [&] {
                  open_new(1, kStartFileName, FileKind::record);
                  write_start_file(1, s);
                  close_unit(1);
                  open_old(1, kStartFileName, FileKind::record);
                  read_start_file(1, back);
                },
                "")
                .status,
            0);
  // Comparing the encoded records covers their fields at once, including those the example leaves
  // at their defaults.
  EXPECT_EQ(back.hdr.encode(), s.hdr.encode());
  EXPECT_EQ(back.ctl.encode(), s.ctl.encode());
  EXPECT_EQ(back.dir.w, s.dir.w);
  EXPECT_EQ(back.typ, s.typ);
  // The comparison stops at word S, the start of the eta file, as the words beyond it are not part
  // of the model's arrays.
  int S = s.dir(kDirETAROW);
  for (int k = 1; k <= S; ++k) EXPECT_EQ(back.kore.word(k), s.kore.word(k)) << k;
  EXPECT_FLOAT_EQ(R4Array(back.kore, back.dir(kDirBNDVAL), 2).get(2), 3.0F);
  // Record 2 holds the first 84 bytes of the control block.
  std::string bytes = slurp(kStartFileName);
  // The header record fills bytes 0..59, so the length word of record 2 is at byte 60; hex 54 is
  // 84.
  EXPECT_EQ(bytes.substr(60, 4), hex("54000000"));
}

TEST(StartFile, DamagedContentsGiveFileErrorReport) {
  // Each case spoils one property of a start file that is otherwise valid. For example, COLST
  // becomes 1, 5, 4, 6 and so decreases, or ends in 7 where NZ + 1 is 6; ELEM moved to word 59
  // would need words up to 68, past the 64 of this file.
  struct Case {
    const char* what;
    std::function<void(StartFile&)> damage;
    const char* message;
  } cases[] = {
      {"rows 0", [](StartFile& s) { s.hdr.M = 0; }, "row count"},
      {"columns 251", [](StartFile& s) { s.hdr.N = 251; }, "column count"},
      {"objective row 3", [](StartFile& s) { s.ctl.IOBJ = 3; }, "objective row"},
      {"bad type letter", [](StartFile& s) { s.typ[0] = 'Q'; }, "type letter"},
      {"letter beyond N", [](StartFile& s) { s.typ[1] = 'P'; }, "type letter"},
      {"MAP beyond pool", [](StartFile& s) { s.dir(kDirMAP) = 7000; }, "MAP"},
      {"negative NRHS", [](StartFile& s) { s.dir(kDirNRHS) = -1; }, "RHSROW"},
      {"pool size 0", [](StartFile& s) { s.dir(kDirETAROW) = 0; }, "pool size"},
      {"COLST decreasing", [](StartFile& s) { I16Array(s.kore, s.dir(kDirCOLST), 4)(2) = 5; },
       "decrease"},
      {"COLST end", [](StartFile& s) { I16Array(s.kore, s.dir(kDirCOLST), 4)(4) = 7; },
       "start positions"},
      {"row number 0", [](StartFile& s) { I16Array(s.kore, s.dir(kDirROWNO), 5)(1) = 0; },
       "row number"},
      {"rhs row 9", [](StartFile& s) { I16Array(s.kore, s.dir(kDirRHSROW), 1)(1) = 9; },
       "right-hand-side row"},
      {"bound column 2", [](StartFile& s) { I16Array(s.kore, s.dir(kDirBNDCOL), 2)(1) = 2; },
       "bound column"},
      {"bound code 7", [](StartFile& s) { I16Array(s.kore, s.dir(kDirBNDCOL), 2)(2) = 7; },
       "bound code"},
      {"MAP code 3", [](StartFile& s) { I16Array(s.kore, s.dir(kDirMAP), 3)(1) = 3; }, "MAP code"},
      {"BASIS 4", [](StartFile& s) { I16Array(s.kore, s.dir(kDirBASIS), 2)(1) = 4; }, "BASIS"},
      {"vector counts 5", [](StartFile& s) { s.hdr.NRHSV = 5; }, "vector counts"},
      {"negative entry count", [](StartFile& s) { s.hdr.NZ = -1; }, "entry count"},
      {"fewer start positions than N+1", [](StartFile& s) { s.hdr.NCOLST = 1; },
       "start position count"},
      {"simplex mode 3", [](StartFile& s) { s.hdr.MODE = 3; }, "simplex mode"},
      {"objective row 0", [](StartFile& s) { s.ctl.IOBJ = 0; }, "objective row"},
      {"row letter beyond M", [](StartFile& s) { s.typ[252] = 'P'; }, "type letter 253"},
      {"row letter missing", [](StartFile& s) { s.typ[251] = ' '; }, "type letter 252"},
      {"ELEM past the loaded words",
       [](StartFile& s) { s.dir(kDirELEM) = static_cast<int16>(s.dir(kDirETAROW) - 5); }, "ELEM"},
      {"range row 5",
       [](StartFile& s) {
         // One range entry whose row word is the fifth ROWNO entry (5 > M).
         s.dir(kDirNRNG) = 1;
         s.dir(kDirRNGROW) = static_cast<int16>(s.dir(kDirROWNO) + 4);
         // The value points at words that are loaded, so the position checks have nothing to
         // object to and the row number is what gets refused.
         s.dir(kDirRNGVAL) = s.dir(kDirELEM);
       },
       "range row"},
      {"bound list of odd length", [](StartFile& s) { s.dir(kDirNBND) = 1; }, "odd length"},
      {"no room for the eta file", [](StartFile& s) { s.dir(kDirETAROW) = 7000; }, "no room"},
  };
  for (const auto& c : cases) {
    TempDir dir;
    // A new start file for every case, because the damage is done in place and would otherwise add
    // up.
    StartFile s = example_start();
    c.damage(s);
    auto r = run_with_input(
        [&] {
          // Writing goes around the checks: the pool size is the only one it makes.
          open_new(1, kStartFileName, FileKind::record);
          write_start_file(1, s);
          close_unit(1);
          open_old(1, kStartFileName, FileKind::record);
          StartFile back;
          read_start_file(1, back);
        },
        "");
    EXPECT_EQ(r.status, 2) << c.what;
    EXPECT_NE(r.console.find(c.message), std::string::npos) << c.what << ": " << r.console;
  }
}

TEST(StartFile, TruncatedFile) {
  TempDir dir;
  StartFile s = example_start();
  run_with_input(
      [&] {
        open_new(1, kStartFileName, FileKind::record);
        write_start_file(1, s);
        close_unit(1);
      },
      "");
  std::string bytes = slurp(kStartFileName);
  // The cuts leave an empty file, a broken first length word, a whole first record with nothing
  // after it, and a last record that lacks one byte of its closing length.
  for (std::size_t cut : {std::size_t{0}, std::size_t{3}, std::size_t{60}, bytes.size() - 1}) {
    // The file is overwritten each time from the full bytes in memory, so a cut does not build on
    // the one before.
    spit(kStartFileName, bytes.substr(0, cut));
    auto r = run_with_input(
        [] {
          open_old(1, kStartFileName, FileKind::record);
          StartFile back;
          read_start_file(1, back);
        },
        "");
    EXPECT_EQ(r.status, 2) << cut;
    EXPECT_NE(r.console.find("LPTEMP.DAT"), std::string::npos) << cut;
  }
}

TEST(BasisFile, RoundTripAndDamage) {
  TempDir dir;
  // Two rows, one column and a MAP of M + N = 3 codes: both logicals basic, X1 at its lower limit.
  BasisFile b{2, 1, {0, 0, -1}};
  BasisFile back;
  ASSERT_EQ(run_with_input(
                [&] {
                  open_new(4, kBasisFileName, FileKind::record);
                  write_basis_file(4, b);
                  close_unit(4);
                  open_old(4, kBasisFileName, FileKind::record);
                  back = read_basis_file(4);
                },
                "")
                .status,
            0);
  // The record is M, N and the codes as 16-bit words; -1 appears as FFFF.
  EXPECT_EQ(slurp(kBasisFileName), frame(hex("0200 0100 0000 0000 FFFF")));
  EXPECT_EQ(back.map, b.map);
  // The record lengths are correct here, so the contents must be refused: "short" has two codes
  // where M + N asks for three, while "rows 0" has the one code its counts call for and fails on
  // the row count. 2C01 is 300, low byte first.
  struct Case {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"code 5", frame(hex("0200 0100 0000 0000 0500"))},
      {"short", frame(hex("0200 0100 0000 0000"))},
      {"rows 0", frame(hex("0000 0100 0000"))},
      {"odd", frame(hex("0200 01"))},
      {"rows 300", frame(hex("2C01 0100 0000"))},
  };
  for (const auto& c : cases) {
    spit(kBasisFileName, c.bytes);
    auto r = run_with_input(
        [] {
          open_old(4, kBasisFileName, FileKind::record);
          read_basis_file(4);
        },
        "");
    EXPECT_EQ(r.status, 2) << c.what;
    EXPECT_NE(r.console.find("BASIS.DAT"), std::string::npos) << c.what;
  }
}

}  // namespace
}  // namespace lp
