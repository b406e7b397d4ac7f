#pragma once
#include <ostream>

namespace CLI {
class App;
}

namespace trillix::cli {

// Adds "run PROGRAM.tap [--seconds N] [-o OUT.wav] [--screen OUT.png] [--timing 48k|ideal]":
// switches on an emulated 48K, loads the tape with LOAD "", runs it and records the
// beeper and the final screen.
void AddRunCommand(CLI::App& app, std::ostream& out, std::ostream& err);

}  // namespace trillix::cli
