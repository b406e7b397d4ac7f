#pragma once
#include <ostream>

#include <CLI/CLI.hpp>

namespace trillix::cli {

// Adds "compile SONG.kxsong -o OUT [options]": compiles a song to a tape image, a binary
// or a listing. Sets exitStatus when the command runs.
void AddCompileCommand(CLI::App& app, std::ostream& out, std::ostream& err, int& exitStatus);

}  // namespace trillix::cli
