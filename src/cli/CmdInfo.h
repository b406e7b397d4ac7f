#pragma once
#include <ostream>

namespace CLI {
class App;
}

namespace trillix::cli {

// "info SONG.kxsong": title, author, engine, layout and the song's properties. When
// the song cannot be read the exit status is 1 and err gets one line.
void AddInfoCommand(CLI::App& app, std::ostream& out, std::ostream& err);

}  // namespace trillix::cli
