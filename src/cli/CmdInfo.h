#pragma once
#include <ostream>

namespace CLI {
class App;
}

namespace trillix::cli {

// `info SONG.kxsong`: title, author, engine, layout and the song's properties.
// Sets status to non-zero, with one line on err, when the song cannot be read.
void AddInfoCommand(CLI::App& app, std::ostream& out, std::ostream& err, int& status);

}  // namespace trillix::cli
