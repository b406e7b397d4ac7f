#pragma once
// Runs trillix-cli in the test's own process and keeps what it printed.
#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "cli/Cli.h"

namespace trillix::test {

struct CliResult {
  int status;
  std::string out;
  std::string err;
};

inline CliResult RunCli(const std::vector<std::string>& args) {
  std::ostringstream out, err;
  const int status = cli::Run(args, out, err);
  return {status, out.str(), err.str()};
}

inline int LineCount(const std::string& text) {
  return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

}  // namespace trillix::test
