// The rules for a model name, the first eight characters of a model in the
// package's own form: lpread checks the name it reads by the first four,
// and the converter of ordinary MPS files the name it writes there by the
// first of them and two more of its own (which lprun, before lpread runs,
// and lpread, by all four, check again).
#pragma once

#include <string>
#include <string_view>

namespace lp {

// True when the name can name a file of the current directory: not blank,
// no leading or embedded blank, no "/" and no backslash (trailing blanks
// are padding).
bool model_name_ok(std::string_view name8);
// The model file name: the non-blank characters of the name, then ".DAT".
std::string model_file_for(std::string_view name8);
// Model names whose model file would be one of the package's own files:
// the start file, the basis and the reports.
bool model_name_reserved(std::string_view name8);
// True for a model name of dots only, whose model file would be hidden
// (".." writes "...DAT").
bool model_name_dots(std::string_view name8);

// The converter's name (without padding), which it takes from a NAME card
// or the file name: one that lpread takes (model_name_ok), and besides
// without a blank, a control character or DEL, and neither "." nor "..".
bool model_name_plain(std::string_view name);
// The converter's name of a package's own file (model_name_reserved) in
// any case of its letters, so that its model file is none of them either
// on a file system that does not tell cases apart.
bool model_name_reserved_in_any_case(std::string_view name);

}  // namespace lp
