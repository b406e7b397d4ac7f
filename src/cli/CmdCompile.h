#pragma once
#include <ostream>

namespace CLI {
class App;
}

namespace trillix::cli {

// Adds "compile SONG.kxsong -o OUT [options]": compiles a song to a tape image, a binary
// or a listing. On any failure the exit status is 1, err says why and no file is written.
void AddCompileCommand(CLI::App& app, std::ostream& out, std::ostream& err);

}  // namespace trillix::cli
