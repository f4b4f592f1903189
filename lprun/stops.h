// How a program that lprun ran in-process ended, said in words: its stop
// code with what the code means for that program, or the kind of error
// report it ended with. The words are UTF-8.
#pragma once

#include <string>
#include <string_view>

#include "faces/faces.h"

namespace lp::lprun {

// What stop code `code` of `program` means ("lprun" for the post-optimal
// runs of lprun itself); a code that the program does not give is said to
// be unexpected.
std::string stop_meaning(std::string_view program, std::string_view code);

// The end of a run in words, for the line after its last message.
std::string end_in_words(std::string_view program, const faces::ProgramRun& r);

}  // namespace lp::lprun
