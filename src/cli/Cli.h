#pragma once
#include <ostream>
#include <string>
#include <vector>

namespace trillix::cli {

// Runs trillix-cli with the given arguments (without the program name) and returns
// the exit status. Normal output goes to out, diagnostics to err.
int Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace trillix::cli
