// The converter of ordinary MPS files.
//
// lprun reads either the package's own input form (first line the model
// name, second line the command line, then the fixed-column sections) or an
// ordinary MPS file as other LP tools read it (a NAME card, fixed or free
// fields, the CPLEX dialect of the cards). An ordinary file is converted
// into the package's own form, which lpread then translates; the package's
// own form is passed through unchanged and never reinterpreted.
//
// Which form: a file whose first line is blank, a comment ('*'), a NAME
// card or a section word (ROWS, OBJSENSE, ...) is ordinary; any other first
// line is the model name of the package's form (a model named like a
// section is recognised by a blank, LIST or NOLIST second line followed by
// the ROWS header).
//
// The ordinary file: fields separated by blanks or tabs, or the fixed
// columns when names hold blanks; LF, CR LF or CR line ends; section, type
// and sense words in any case; sections NAME, OBJSENSE (MAX, MAXIMIZE, MIN,
// MINIMIZE, on the header or the next card), OBJNAME, ROWS, COLUMNS, RHS,
// RANGES, BOUNDS, ENDATA; PuLP's comment "*SENSE:Maximize" (or Minimize)
// before the ROWS section gives the sense when no OBJSENSE section does.
// The cards mean what they mean to clp and HiGHS:
// MI sets the lower limit to minus infinity and keeps the upper; UP with a
// negative value and no lower bound makes the lower limit minus infinity;
// UP 0 with no lower bound fixes the column at 0; PL removes the upper
// limit; BV is 0 <= x <= 1, LI and UI are LO and UP; an integer column of a
// MARKER block without a bound card is 0 <= x <= 1 (a bound card replaces
// that default); bound values of 1e30 or more are infinite; an RHS entry of
// the objective row is the objective constant with the opposite sign (the
// package reports c'x - rhs, which is the same). Names of rows, columns,
// vectors and bound sets longer than 8 characters (up to 255) are written
// as their aliases of 8 characters (aliases.h), with one warning; a model
// name longer than 8 is cut to its first 8 characters that a file name may
// hold, with a warning. SC, other sections, split columns, repeated
// entries, inconsistent bounds and models beyond the package's limits are
// refused. RHS and
// RANGES cards of one vector name are gathered into one vector. Bounds are
// written afresh, one pair of cards per column, and values with a decimal
// point in their 12 columns.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/modelfile.h"
#include "mpsread/aliases.h"
#include "mpsread/model.h"

namespace lp::mpsread {

// A message of the converter about one line of the input (line 0: the file
// as a whole). The text is UTF-8; it is turned into the console's character
// set where it is printed.
struct ConvertNote {
  long line = 0;
  std::string text;
  // How many times the note applied (a warning of one kind is given once,
  // with the line of its first case; the text says the count when above 1).
  long count = 1;
  // The note says that integrality is dropped (MARKER blocks, BV, LI and
  // UI cards): true when the model is solved as its relaxation.
  bool integrality = false;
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
  // The model file lpread writes when it translates `text` (an ordinary
  // file), made while the text was written: none when lpread would write
  // a message into its listing, or when only lpread can tell
  // (mpsread/card_records.h). lpread also refuses to replace a file of the
  // model file's name that is no model file; that is the caller's to rule
  // out (a model file held in memory, say).
  std::optional<ModelFile> model_file;
  // OBJSENSE MAX (or MAXIMIZE) was given, or else a comment *SENSE:Maximize:
  // the objective is to be maximised.
  bool maximize = false;
  // The name of the objective row (the row of an OBJNAME section, else the
  // first free row) as the package's files hold it (its alias when it is
  // long), code page 866, empty when none.
  std::string objective_row;
  // The conventions applied and the information lost (integrality, digits),
  // each kind once with its first line and a count, in the order of their
  // lines (line 0, the file as a whole, first).
  std::vector<ConvertNote> warnings;
  // The model as read from an ordinary file, with the file's own values,
  // the integrality of its columns and the original names (empty for the
  // package's own form).
  Model model;
  // The aliases that stand for the model's long names in the package's
  // files (empty when every name has at most 8 characters).
  AliasTable aliases;
};

// Why an input was refused: the line (0: the file as a whole) and the text,
// which names the cause (UTF-8; the caller puts the file name and the line
// in front of it).
struct ConvertError {
  long line = 0;
  std::string text;
};

// Converts the bytes of an MPS file; `file_name` gives the model name when
// the file has no NAME card. Returns false and fills `error` when the file
// cannot be expressed in the package's form. With `integer_entries` (a model
// solved by the integer search) every integer column has a bound entry, an
// LO 0. card where its limits are the default 0 <= x.
bool convert_mps(std::string_view bytes, std::string_view file_name, Conversion& out,
                 ConvertError& error, bool integer_entries = false);

// The package's form of a model filled by another reader (the LP format),
// by the same writer and within the same limits as convert_mps: names of 1
// to 8 bytes of code page 866, unique among the rows and among the columns;
// entries column after column; `objective` the index of a free row. The
// model name comes from `file_name` when the model has none. Returns false
// and fills `error` when the package cannot hold the model (the lines are
// those of the model's entries). `integer_entries` as for convert_mps.
bool convert_model(Model model, std::string_view file_name, Conversion& out, ConvertError& error,
                   bool integer_entries = false);

}  // namespace lp::mpsread
