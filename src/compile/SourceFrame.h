#pragma once
// The lines the compile pipeline writes around an engine's generated text, and what else
// it must know per engine: whether the player's address is checked against its interrupt
// vector table and which mode the BASIC loader is written for. One row per engine, in the
// compile dialog's order; an engine joins by adding its row, the pipeline names none.
//
// Frames are tables of template lines. "@player", "@tables" and "@songdata" stand for the
// engine's pieces; inside other lines "{B}" is the border colour digit, "{V}" the four
// hexadecimal digits of the vector table, and "{2T+210}" and "{max(1,17-T)}" the tempo
// values of the pattern at the first song position (T).

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engines/Engine.h"

namespace trillix {

class TSTSong;

enum class EnginePiece { Player, Tables, SongData };

struct EngineCompileTraits {
  std::string_view EngineId;
  std::span<const std::string_view> ProgramFrame;    // lines after the ORG line
  std::span<const std::string_view> SizeTrialFrame;  // after "ORG 32768"; empty: no size figure
  bool ChecksVectorTableOverlap;                     // the code may not lie where the table goes
  std::optional<PlayerMode> FixedLoaderMode;         // loader mode whatever the player mode
};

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

// The frame with the engine's player, tables and song data for the song.
void AppendEngineFrame(std::span<const std::string_view> frame, const FrameValues& values, const TEngine& engine,
                       const TSTSong& song, const EngineOptions& options, std::vector<std::string>& lines);

// Tempo of the pattern at the first song position.
int FirstPatternTempo(const TSTSong& song);

}  // namespace trillix
