#pragma once
// The compile pipeline: checks the settings, builds the source from the engine's
// generated text and the frame around it, assembles it and writes the chosen output.

#include <filesystem>
#include <string>
#include <vector>

#include "compile/CompileOptions.h"
#include "compile/CompileOutput.h"

namespace trillix {

class TSTSong;

// The whole source for the options: the ORG line, then either the engine's song data
// alone (song-data-only kinds) or the frame with player, tables and song data. The engine
// must exist (CheckOptionValues accepts the options).
std::vector<std::string> BuildCompileSource(const TSTSong& song, const CompileOptions& options);

// Runs ValidateSettings and CheckOptionValues, then compiles to `target`.
CompileOutcome CompileSong(const TSTSong& song, const CompileOptions& options, const std::filesystem::path& target);

}  // namespace trillix
