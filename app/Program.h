#pragma once

#include "app/Options.h"

namespace citydrive {

// Runs the game as the options say; returns the process exit code (0 success, 1 a script's
// expectation failed, 2 bad usage or a bad script).
int RunProgram(const Options& options);

}  // namespace citydrive
