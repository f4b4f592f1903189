// Fuzz harness for reading typed lines and text lines with layout strings.
// The first input byte chooses one of the package's read layouts; the rest
// is split at line ends into the lines the read takes. A FieldError (a field
// that is not a number, or that overflows) is the expected refusal; nothing
// else may escape, and every target keeps its size.
#include <string>
#include <vector>

#include "common/layout.h"
#include "tests/fuzz/fuzz_harnesses.h"
#include "tests/fuzz/fuzz_support.h"

namespace lp::fuzz {
namespace {

// The lines ran out (the caller's end of file).
struct NoMoreLines {};

// Targets of one layout: k = integer, r = real (4 bytes), d = real (8 bytes),
// h = 16-bit integer, digits n = text of n characters.
struct ReadLayout {
  const char* layout;
  std::vector<int> shape;  // 0 int, -1 int16, -2 real4, -3 real8, n > 0 text of n
};

const std::vector<ReadLayout>& layouts() {
  static const std::vector<ReadLayout> all = {
      {"(A1)", {1}},
      {"(13A1)", std::vector<int>(13, 1)},
      {"(8A1)", std::vector<int>(8, 1)},
      {"(F6.5)", {-2}},
      {"(F6.5)", {-3}},
      {"(I3)", {0}},
      {"(I3)", {-1}},
      {"(5F12.0)", {-2, -2, -2, -2, -2}},
      {"(3I5)", {-1, -1, -1}},
      {"(3I5)", {0, 0, 0}},
      {"(A8)", {8}},
      {"(A6)", {6}},
      {"(3A4)", {4, 4, 4}},
      {"(A1,T1,A)", {1, 8}},
      {"(T1,A1,A1,A1,T5,A,T1,A)", {1, 1, 1, 8, 8}},
      {"(T1,A1,T5,A,T15,A,T25,F12.5,T40,A,T50,F12.5,T1,A)", {1, 8, 8, -2, 8, -2, 8}},
      {"(T1,A1,A2,1X,A8,2X,A8,2X,F12.5,T1,A8)", {1, 2, 8, 8, -2, 8}},
      {"(F12.5)", {-3}},
      {"(D12.5)", {-3}},
      {"(2I5)", {-1, -1}},
  };
  return all;
}

}  // namespace

int fuzz_layout_read(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const ReadLayout& rl = layouts()[data[0] % layouts().size()];
  std::string rest(reinterpret_cast<const char*>(data) + 1, size - 1);
  std::vector<std::string> lines;
  std::size_t p = 0;
  while (p <= rest.size()) {
    std::size_t e = rest.find('\n', p);
    if (e == std::string::npos) e = rest.size();
    lines.push_back(rest.substr(p, e - p));
    p = e + 1;
  }
  std::size_t next = 0;
  auto next_line = [&]() -> std::string {
    if (next >= lines.size()) throw NoMoreLines{};
    return lines[next++];
  };

  // The targets, sized as the program sizes them.
  std::vector<int> ints(rl.shape.size(), 0);
  std::vector<std::int16_t> shorts(rl.shape.size(), 0);
  std::vector<float> reals(rl.shape.size(), 0.0F);
  std::vector<double> doubles(rl.shape.size(), 0.0);
  std::vector<std::string> texts(rl.shape.size());
  InList targets;
  for (std::size_t k = 0; k < rl.shape.size(); ++k) {
    int s = rl.shape[k];
    if (s == 0) targets.emplace_back(ints[k]);
    if (s == -1) targets.emplace_back(shorts[k]);
    if (s == -2) targets.emplace_back(reals[k]);
    if (s == -3) targets.emplace_back(doubles[k]);
    if (s > 0) {
      texts[k] = std::string(static_cast<std::size_t>(s), ' ');
      targets.emplace_back(texts[k]);
    }
  }
  try {
    parse_lines(rl.layout, next_line, targets);
  } catch (const FieldError&) {
    return 0;
  } catch (const NoMoreLines&) {
    return 0;
  }
  for (std::size_t k = 0; k < rl.shape.size(); ++k)
    if (rl.shape[k] > 0 && texts[k].size() != static_cast<std::size_t>(rl.shape[k]))
      fault("a text target changed its size");

  // The same line read as a single numeric field of several widths.
  if (!lines.empty()) {
    const std::string& f = lines[0];
    for (bool zeros : {false, true}) {
      try {
        (void)read_real_field(f.substr(0, std::min<std::size_t>(f.size(), 12)), 5, zeros);
      } catch (const FieldError&) {
      }
      try {
        (void)read_int_field(f.substr(0, std::min<std::size_t>(f.size(), 5)), zeros);
      } catch (const FieldError&) {
      }
    }
  }
  return 0;
}

}  // namespace lp::fuzz
