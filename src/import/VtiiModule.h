#pragma once
// Vortex Tracker II text modules: the notes, play order, title and author of a module
// for the three-channel AY chip, brought into a song of two tone channels.

#include <string>
#include <string_view>
#include <vector>

#include "song/STSong.h"

namespace trillix {

inline constexpr std::string_view kVtiiInvalidMessage =
    "This file does not appear to be a valid Vortex Tracker II Text Module";

// The AY channel left out of the import; the other two become Chan1 and Chan2 in order.
enum class VtiiChannel { A, B, C };

struct VtiiHeader {
  std::string Title;   // Windows-1252
  std::string Author;  // Windows-1252
};

struct VtiiImportResult {
  bool Ok = false;
  std::string Error;                  // one line, set when Ok is false
  std::vector<std::string> Warnings;  // what was cut or left out, one line each
};

// Title and author of a module, or false with error set when the text is not a
// module (no numeric "VortexTrackerII" key in its [Module] section).
bool ReadVtiiHeader(std::string_view fileText, VtiiHeader& header, std::string& error);

// Clears the song and fills it from the module: title, author, play order, loop point
// and the notes of every pattern the file holds, engine Phaser1 Digital. On failure the
// song is untouched.
VtiiImportResult ImportVtiiModule(std::string_view fileText, VtiiChannel excluded, TSTSong& song);

// Note text of a pattern row ("C#3", "R--", "---", any case) as a song note value.
std::uint8_t VtiiNoteValue(std::string_view text);

// Pattern tempo for a module speed.
int VtiiSpeedTempo(int speed);

}  // namespace trillix
