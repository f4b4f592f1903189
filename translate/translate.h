// The model in the solver's form: from the model file and the choices of
// lpstart's dialogue to the six records of the start file.
#pragma once

#include "common/layout.h"
#include "common/modelfile.h"
#include "common/records.h"
#include "common/startfile.h"

namespace lp::translate {

// The translation's refusals of a model, as console layouts, and the stop
// that ends a run after one.
inline constexpr const char* kBoundsClash = "('  *** Границы столбца ',A8,' не сочетаются ***')";
inline constexpr const char* kLowerAboveUpper =
    "('  *** Нижняя граница больше верхней: ',A8,' ***')";
inline constexpr const char* kDoesNotFit = "(' Модель не помещается в рабочую память ***')";
inline constexpr const char* kStopRefused = "399";

// What the dialogue chose. Vector numbers k count within their kind (1..4);
// 0 means the model has no vector of that kind.
struct Choices {
  int IOBJ = 1;
  int irhs = 0;
  int irng = 0;
  int ibnd = 0;
  bool maximize = false;
  bool dual = false;
  real4 TOLP = 1.0E-5F;
  real4 TOLD = 1.0E-5F;
  real4 TOLPIV = 1.0E-6F;
  real4 TOLCHK = 1.0E-4F;
  real4 TOLZ = 1.0E-8F;
  real4 BIG = 1.0E30F;
  int LOGFRQ = 1;
  int DMPFROM = 0;
  int ITER = 0;  // last iteration of the dump window, 0 = no dumps
};

// Builds the start file. The model must have passed read_model_file.
// Writes a message and stops with "399" when a column's bounds do not
// combine, a lower bound lies above its upper bound, or the model leaves no
// room for the eta file.
StartFile make_start_file(const ModelFile& model, const Choices& choices);

// The same translation; a model it cannot hold raises Refusal with the
// message instead of ending the run.
struct Refusal {
  const char* layout;
  OutList values;
};
StartFile translate_model(const ModelFile& model, const Choices& choices);
// The same with a pool of pool_size words (at most pool_words()) instead of
// pool_words(): a translation whose S (the word after its arrays) lies
// beyond the pool's last word is refused as one that does not fit. The
// model check compares with a start file of a known S and needs no more.
StartFile translate_model(const ModelFile& model, const Choices& choices, int pool_size);

// The start file records the chosen range vector and bound set (0 = none)
// in the control block's words at bytes 4 and 6, which the solvers do not
// use, as the number plus 1; 0 there means that nothing is recorded (a start
// file made otherwise).
void record_choices(Ctl& ctl, int irng, int ibnd);
bool recorded_choices(const Ctl& ctl, int& irng, int& ibnd);

}  // namespace lp::translate
