#pragma once
#include <ostream>

namespace CLI {
class App;
}

namespace trillix::cli {

// Adds "render SONG.kxsong -o OUT.wav [--seconds N]": renders one pass through the song
// (or N seconds, looping) to a WAV file as fast as the machine allows.
void AddRenderCommand(CLI::App& app, std::ostream& out, std::ostream& err);

}  // namespace trillix::cli
