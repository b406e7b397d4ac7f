#pragma once
// Signatures of the Phaser1 players this program compiles, derived from the players'
// own source so that they follow every change to it.

#include <optional>
#include <span>
#include <vector>

#include "engines/Engine.h"
#include "import/RipperDetect.h"

namespace trillix {

// Assembles the engine's player twice, at two load addresses and with two border
// colours, and takes the bytes from START up to FREQ_TABLE; bytes that differ between
// the two (addresses, the border colour) match anything. The song address is the first
// word of the player that holds MUSICDATA in both. Nothing when the player does not
// assemble or lacks one of those labels.
std::optional<OwnPlayerSignature> DerivePlayerSignature(const TEngine& engine, const EngineOptions& options,
                                                         RipKind kind);

// The signatures of every variant (player mode, loop at end) of both Phaser1 engines
// that are built in; worked out once, on first use.
std::span<const OwnPlayerSignature> OwnPhaser1Signatures();

}  // namespace trillix
