#pragma once
#include <ostream>

namespace CLI {
class App;
}

namespace trillix::cli {

// "rip FILE.tap|FILE.z80 [--list] [--convert N] [--length L] -o SONG.kxsong": finds the
// songs of known players in a tape or snapshot and writes one as a new song. Loader
// warnings go to err; on failure nothing is written, the exit status is 1 and err gets
// one line.
void AddRipCommand(CLI::App& app, std::ostream& out, std::ostream& err);

}  // namespace trillix::cli
