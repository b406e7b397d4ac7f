#pragma once
#include <ostream>

namespace CLI {
class App;
}

namespace trillix::cli {

// "import-vt2 MODULE.txt -o SONG.kxsong [--exclude A|B|C]": a Vortex Tracker II text
// module as a new song. Warnings about what was cut go to err; on failure nothing is
// written, the exit status is 1 and err gets one line.
void AddImportVt2Command(CLI::App& app, std::ostream& out, std::ostream& err);

}  // namespace trillix::cli
