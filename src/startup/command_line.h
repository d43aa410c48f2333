#pragma once

#include <string>
#include <vector>

#include "startup/run_sequence.h"

namespace jk {

// What the command line asks for: a run with its options, or the usage text or
// the version; or a usage error, which ends the program before anything is
// touched.
struct CommandLine {
  RunOptions run;
  bool help = false;
  bool version = false;
  bool quiet = false;    // no screens and no transcript: the summary line and errors only
  bool verbose = false;  // each change made, one line apiece, before the summary line
  // The first line of a usage error ("jksysop: unrecognized option '--frob'"),
  // empty when the command line is good.
  std::string usageError;
};

// The exit status of a usage error, as GNU tools have it.
constexpr int kUsageStatus = 2;

// The arguments after the program name, one by one as POSIX hands them over.
// Options come first and "--" ends them; the arguments after the options,
// joined by single blanks, are the Config file's path, leading blanks dropped.
CommandLine parseCommandLine(const std::vector<std::string>& arguments);

// The command line after the program name as one text, as Windows hands it
// over. The leading options are split on blanks (a double-quoted stretch of an
// option's word keeps its blanks); the rest of the text after the last option,
// as it stands, is the Config file's path.
CommandLine parseWholeCommandLine(const std::string& tail);

}  // namespace jk
