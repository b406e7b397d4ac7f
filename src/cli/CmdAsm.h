#pragma once
#include <ostream>

namespace CLI {
class App;
}

namespace trillix::cli {

// "asm FILE -o OUT": assembles a source file into a binary. Diagnostics name the file;
// on any error the exit status is 1 and no output file is written.
void AddAsmCommand(CLI::App& app, std::ostream& out, std::ostream& err);

}  // namespace trillix::cli
