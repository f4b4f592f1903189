// Byte layouts of the problem header, the control block and the pool directory.
#include "common/records.h"

#include <cstring>

namespace lp {

// The value goes through its unsigned form so that the shift brings in no sign bits: -2 becomes
// 0xFFFE and is stored as FE FF. The span does not check its index, so the caller must leave room
// for both bytes.
void put_i16(std::span<std::uint8_t> b, std::size_t off, int16 v) {
  auto u = static_cast<std::uint16_t>(v);
  b[off] = static_cast<std::uint8_t>(u & 0xFF);
  b[off + 1] = static_cast<std::uint8_t>(u >> 8);
}

// The bits are copied to an integer and shifted out low byte first, so the stored order does not
// depend on the machine: 1.0 is 0x3F800000 and is stored as 00 00 80 3F.
void put_r4(std::span<std::uint8_t> b, std::size_t off, real4 v) {
  std::uint32_t u;
  std::memcpy(&u, &v, sizeof u);
  for (std::size_t k = 0; k < 4; ++k) b[off + k] = static_cast<std::uint8_t>(u >> (8 * k));
}

void put_r8(std::span<std::uint8_t> b, std::size_t off, real8 v) {
  std::uint64_t u;
  std::memcpy(&u, &v, sizeof u);
  for (std::size_t k = 0; k < 8; ++k) b[off + k] = static_cast<std::uint8_t>(u >> (8 * k));
}

// A short name gains blanks and an empty one becomes eight blanks, so a caller may copy exactly
// kNameLen bytes from the result.
std::string name8(std::string_view s) {
  std::string n(s.substr(0, kNameLen));
  n.resize(kNameLen, ' ');
  return n;
}

Bytes ProbHdr::encode() const {
  Bytes b(kProbHdrBytes, 0);
  std::string n = name8(NAME);
  std::memcpy(b.data(), n.data(), kNameLen);
  put_i16(b, 8, M);
  put_i16(b, 10, N);
  put_i16(b, 12, NRHSV);
  put_i16(b, 14, NRNGV);
  put_i16(b, 16, NBNDV);
  put_i16(b, 18, NZ);
  put_i16(b, 20, NCOEF);
  // The three arrays lie one after another, from bytes 22, 30 and 38, although one loop fills
  // them: k = 3 writes at 28, 36 and 44, and NCOLST follows at 46.
  for (std::size_t k = 0; k < 4; ++k) {
    put_i16(b, 22 + 2 * k, RHSVEC[k]);
    put_i16(b, 30 + 2 * k, RNGVEC[k]);
    put_i16(b, 38 + 2 * k, BNDVEC[k]);
  }
  put_i16(b, 46, NCOLST);
  put_i16(b, 48, NERR);
  put_i16(b, 50, MODE);
  return b;
}

// The offsets must mirror encode. Nothing is range-checked here; read_start_file does that before
// it uses the counts.
ProbHdr ProbHdr::decode(std::span<const std::uint8_t> b) {
  ProbHdr h;
  h.NAME.assign(reinterpret_cast<const char*>(b.data()), kNameLen);
  h.M = get_i16(b, 8);
  h.N = get_i16(b, 10);
  h.NRHSV = get_i16(b, 12);
  h.NRNGV = get_i16(b, 14);
  h.NBNDV = get_i16(b, 16);
  h.NZ = get_i16(b, 18);
  h.NCOEF = get_i16(b, 20);
  for (std::size_t k = 0; k < 4; ++k) {
    h.RHSVEC[k] = get_i16(b, 22 + 2 * k);
    h.RNGVEC[k] = get_i16(b, 30 + 2 * k);
    h.BNDVEC[k] = get_i16(b, 38 + 2 * k);
  }
  h.NCOLST = get_i16(b, 46);
  h.NERR = get_i16(b, 48);
  h.MODE = get_i16(b, 50);
  return h;
}

Bytes Ctl::encode() const {
  // The zero fill gives the bytes from 84 on a fixed value, since no field is put there.
  Bytes b(kCtlBytes, 0);
  put_i16(b, 0, IOBJ);
  put_i16(b, 2, IRHS);
  put_i16(b, 4, spare4);
  put_i16(b, 6, spare6);
  put_r4(b, 8, OBJSGN);
  put_i16(b, 12, ITER);
  put_i16(b, 14, NETA);
  put_i16(b, 16, NINF);
  put_i16(b, 18, NDINF);
  put_r4(b, 20, SINF);
  put_r4(b, 24, OBJVAL);
  put_i16(b, 28, JIN);
  put_i16(b, 30, JOUT);
  put_r4(b, 32, DJ);
  put_r4(b, 36, TOLP);
  put_r4(b, 40, TOLD);
  put_r4(b, 44, TOLPIV);
  put_r4(b, 48, TOLCHK);
  put_r4(b, 52, TOLZ);
  put_r4(b, 56, BIG);
  put_i16(b, 60, INUP);
  put_i16(b, 62, OUTUP);
  put_r8(b, 64, THETA);
  put_r4(b, 72, UBIN);
  put_i16(b, 76, IPIV);
  put_i16(b, 78, NERRCK);
  put_i16(b, 80, LOGFRQ);
  put_i16(b, 82, DMPFROM);
  return b;
}

// The last field read is DMPFROM in bytes 82 and 83, which is why the shortened stored record is
// enough.
Ctl Ctl::decode(std::span<const std::uint8_t> b) {
  Ctl c;
  c.IOBJ = get_i16(b, 0);
  c.IRHS = get_i16(b, 2);
  c.spare4 = get_i16(b, 4);
  c.spare6 = get_i16(b, 6);
  c.OBJSGN = get_r4(b, 8);
  c.ITER = get_i16(b, 12);
  c.NETA = get_i16(b, 14);
  c.NINF = get_i16(b, 16);
  c.NDINF = get_i16(b, 18);
  c.SINF = get_r4(b, 20);
  c.OBJVAL = get_r4(b, 24);
  c.JIN = get_i16(b, 28);
  c.JOUT = get_i16(b, 30);
  c.DJ = get_r4(b, 32);
  c.TOLP = get_r4(b, 36);
  c.TOLD = get_r4(b, 40);
  c.TOLPIV = get_r4(b, 44);
  c.TOLCHK = get_r4(b, 48);
  c.TOLZ = get_r4(b, 52);
  c.BIG = get_r4(b, 56);
  c.INUP = get_i16(b, 60);
  c.OUTUP = get_i16(b, 62);
  c.THETA = get_r8(b, 64);
  c.UBIN = get_r4(b, 72);
  c.IPIV = get_i16(b, 76);
  c.NERRCK = get_i16(b, 78);
  c.LOGFRQ = get_i16(b, 80);
  c.DMPFROM = get_i16(b, 82);
  return c;
}

Bytes KoreDir::encode() const {
  Bytes b(2 * kDirWords, 0);
  // Directory word n lands at byte 2(n - 1), so kDirETAROW, word 11, is at byte 20.
  for (std::size_t k = 0; k < w.size(); ++k) put_i16(b, 2 * k, w[k]);
  return b;
}

KoreDir KoreDir::decode(std::span<const std::uint8_t> b) {
  KoreDir d;
  for (std::size_t k = 0; k < d.w.size(); ++k) d.w[k] = get_i16(b, 2 * k);
  return d;
}

}  // namespace lp
