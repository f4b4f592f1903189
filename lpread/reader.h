#pragma once

#include "lpread/translation.h"

namespace lp::lpread {

// Reads the sections of the MPS file on unit 3, from the ROWS header to the
// ENDATA header, into the tables of t; every message goes to the listing on
// unit 2. Returns at ENDATA or after a fatal error (counted in NERR).
void read_sections(Translation& t);

}  // namespace lp::lpread
