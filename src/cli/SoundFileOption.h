#pragma once
#include <optional>
#include <string>

#include "playback/SoundRecorder.h"

namespace CLI {
class App;
}

namespace trillix::cli {

class CommandErrors;

struct SoundFileChoice {
  std::string format;        // empty: from the output file's extension
  std::optional<int> rate;   // empty: the format's first rate
};

// Adds "--format wav8|wav16|wav24|flac|ogg|mp3" and "--rate HZ" to a command.
void AddSoundFileOptions(CLI::App& command, SoundFileChoice& choice);

// The settings for writing `output`: the chosen format, or the one its extension names
// (the classic 8-bit WAV for any other name), at the chosen rate. Nothing, after saying
// why, for an unknown format or a rate the format cannot take.
std::optional<SoundFileSettings> SoundFileSettingsFor(const SoundFileChoice& choice, const std::string& output,
                                                      const CommandErrors& errors);

}  // namespace trillix::cli
