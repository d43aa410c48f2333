#pragma once

namespace jk {

struct ProgramState;

// After both bulletins and their merges: the web page made from the ANSI
// bulletin as it now is, and the standings as JSON, each where the state says
// (nothing when its path is empty). Each replaces its file whole, as the Index
// is replaced, so a failure leaves the old one as it was. A path that leads to
// one of the door's own files, to a bulletin or to the other output is a bad
// file name (64), raised before anything is written to it.
void writeWebOutputs(ProgramState& state);

}  // namespace jk
