// The check at the start of a solve that the model file named in the start
// file is still the model the start file was made from.
#pragma once

#include "common/modelfile.h"
#include "common/startfile.h"
#include "lpcore/session.h"

namespace lp::translate {

// True when the start file is what lpstart's translation makes of the model
// with the choices the start file records: the header (besides NERR and
// MODE), the pool directory, the type letters, the vector names and the
// model's arrays of the pool (the vector store and the right-hand-side,
// range and bound lists). The starting basis and the work arrays are not
// compared.
bool start_file_matches(const StartFile& start, const ModelFile& model);

// Reads the model file named in the loaded start file (unit 4, closed and
// kept) and ends the run with the file error report when it is not the
// model the start file was made from: "run lpstart again". A start file that
// records no choices (made otherwise than by lpstart) is not checked.
void check_model_file(const Session& s);

}  // namespace lp::translate
