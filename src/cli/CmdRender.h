#pragma once
#include <ostream>

#include <CLI/CLI.hpp>

namespace trillix::cli {

// Adds "render SONG.kxsong -o OUT.wav [--seconds N]": renders one pass through the song
// (or N seconds, looping) to a WAV file as fast as the machine allows. Sets exitStatus
// when the command runs.
void AddRenderCommand(CLI::App& app, std::ostream& out, std::ostream& err, int& exitStatus);

}  // namespace trillix::cli
