#pragma once

namespace lp::lpread {

// One run of the translator: the dialogue, the files, the two lines before
// the sections, the sections and the end of the run. Ends with a stop.
void run_translator();

}  // namespace lp::lpread
