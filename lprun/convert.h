// The converter of ordinary MPS files.
//
// lprun reads either the package's own input form (first line the model
// name, second line the command line, then the fixed-column sections) or an
// ordinary MPS file as other LP tools read it (a NAME card, fixed or free
// fields, the CPLEX dialect of the cards). An ordinary file is converted
// into the package's own form, which lpread then translates; the package's
// own form is passed through unchanged and never reinterpreted.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace lp::lprun {

// A message of the converter about one line of the input (line 0: the file
// as a whole). The text is UTF-8; it is turned into the console's character
// set where it is printed.
struct ConvertNote {
  long line = 0;
  std::string text;
  // How many times the note applied (a warning of one kind is given once,
  // with the line of its first case; the text says the count when above 1).
  long count = 1;
};

struct Conversion {
  // False when the input already is in the package's own form: `text` is
  // then the input unchanged.
  bool ordinary = false;
  // The model name (at most 8 characters, code page 866), which names the
  // model file lpread writes (model name + ".DAT").
  std::string model_name;
  // The file lpread reads, bytes in code page 866.
  std::string text;
  // OBJSENSE MAX (or MAXIMIZE) was given: the objective is to be maximised.
  bool maximize = false;
  // The name of the objective row (the row of an OBJNAME section, else the
  // first free row), code page 866, empty when none.
  std::string objective_row;
  // The conventions applied and the information lost (integrality, digits),
  // each kind once with its first line and a count.
  std::vector<ConvertNote> warnings;
};

// Why an input was refused: the line (0: the file as a whole) and the text.
struct ConvertError {
  long line = 0;
  std::string text;
};

// Converts the bytes of an MPS file; `file_name` gives the model name when
// the file has no NAME card. Returns false and fills `error` when the file
// cannot be expressed in the package's form.
bool convert_mps(std::string_view bytes, std::string_view file_name, Conversion& out,
                 ConvertError& error);

}  // namespace lp::lprun
