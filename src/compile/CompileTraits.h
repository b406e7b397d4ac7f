#pragma once
// What the compile pipeline needs to know per engine beyond the engine's own interface:
// whether the player's address is checked against its interrupt vector table, which mode
// the BASIC loader is written for, and the fixed source of the size trial that gives the
// song information its compiled lengths. One row per engine, in the compile dialog's order.
//
// Size trial frames are template lines after "ORG 32768": "@player", "@tables" and
// "@songdata" stand for the engine's pieces, and "{2T+210}" for twice the tempo of the
// pattern at the first song position plus 210.

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engines/Engine.h"

namespace trillix {

enum class EnginePiece { Player, Tables, SongData };

struct EngineCompileTraits {
  std::string_view EngineId;
  bool ChecksVectorTableOverlap;  // the code may not lie where the vector table goes
  std::optional<PlayerMode> FixedLoaderMode;  // loader mode whatever the player mode
  std::span<const std::string_view> SizeTrialFrame;  // empty: no size figure
};

std::span<const EngineCompileTraits> AllCompileTraits();
// Nullptr for an unknown id.
const EngineCompileTraits* FindCompileTraits(std::string_view engineId);

// "                ORG " + address.
std::string OrgLine(int address);

// Appends the frame's lines, asking `emit` to append each engine piece.
void ExpandFrame(std::span<const std::string_view> frame, int firstTempo,
                 const std::function<void(EnginePiece)>& emit, std::vector<std::string>& lines);

}  // namespace trillix
