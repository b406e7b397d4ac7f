#pragma once
// The lines the compile pipeline writes around an engine's generated text, per engine:
// the frame of a compiled program and the fixed frame of the size trial that the song
// information uses. Frames are tables of template lines; a later engine joins by adding
// its row here, the pipeline itself names no engine.
//
// Template lines: "@player", "@tables" and "@songdata" stand for the engine's generated
// pieces; inside other lines "{B}" is the border colour digit, "{V}" the four hexadecimal
// digits of the vector table, and "{2T+210}" and "{max(1,17-T)}" the tempo values of the
// pattern at the first song position (T).

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace trillix {

enum class EnginePiece { Player, Tables, SongData };

struct EngineCompileTraits {
  std::string_view EngineId;
  std::span<const std::string_view> ProgramFrame;    // lines after the ORG line
  std::span<const std::string_view> SizeTrialFrame;  // empty: no size figure for this engine
  bool ChecksVectorTableOverlap;  // the player's code must stay clear of the vector table
  int FixedLoaderMode;            // loader mode whatever the player mode; 0 = the player mode
};

// The seven engines in the order of the compile dialog's list.
std::span<const EngineCompileTraits> AllCompileTraits();
// Nullptr for an unknown id.
const EngineCompileTraits* FindCompileTraits(std::string_view engineId);

struct FrameValues {
  int Border = 0;
  std::uint16_t VectorTable = 0xFE00;
  int FirstTempo = 1;  // Tempo of the pattern at the first song position
};

// "                ORG " + address.
std::string OrgLine(int address);

// Appends the frame's lines to `lines`, asking `emit` to append each engine piece.
void ExpandFrame(std::span<const std::string_view> frame, const FrameValues& values,
                 const std::function<void(EnginePiece)>& emit, std::vector<std::string>& lines);

}  // namespace trillix
