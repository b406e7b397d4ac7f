#pragma once
// What a MIDI keyboard's messages mean to the editor: which key went down, and which
// note of the pattern grid that key is.
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace trillix::midi {

// The key (0-127) of a note-on message with a velocity above 0, on any channel; nothing
// for every other message (a note-on with velocity 0 is a key going up).
std::optional<int> PressedKey(std::span<const std::uint8_t> message);

// The piano value (semitones above F#1, as the editor's piano counts them) of a MIDI
// key, in its own octave: key 60 is C4.
int PianoValueOfKey(int key);

// The key's note as the grids write notes: "C-4" for key 60, "F#1" for key 30.
std::string KeyName(int key);

}  // namespace trillix::midi
