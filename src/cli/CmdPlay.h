#pragma once
#include <ostream>

namespace CLI {
class App;
}

namespace trillix::cli {

// Adds "play SONG.kxsong [--from POSITION] [--pattern N] [--seconds N]": plays the song
// through the sound card in real time, printing each song position as it is heard, until
// Ctrl+C (or N seconds).
void AddPlayCommand(CLI::App& app, std::ostream& out, std::ostream& err);

}  // namespace trillix::cli
