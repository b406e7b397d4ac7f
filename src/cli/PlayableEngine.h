#pragma once
#include <string>

#include "cli/CommandErrors.h"

namespace trillix {
class TSTSong;
}

namespace trillix::cli {

// Whether the song's engine has a player image to run (one that failed to build has
// none); if not, says so. Without one the emulator would run nothing and the song would
// never start.
bool EngineCanPlay(const TSTSong& song, const std::string& path, const CommandErrors& errors);

}  // namespace trillix::cli
