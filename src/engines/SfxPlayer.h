#pragma once
// The Special FX player routine as assembly text.
//
// An interrupt routine (interrupt mode 2 through a 257-byte vector table of $FF, a JR at
// $FFFF whose displacement is the ROM's first byte, and a JP at $FFF4) counts the frames
// left of each channel's event in B and C and plays the drums on the other register set.
// The main loop makes the two pulse channels. Its pass takes kPassTStates; a pulse adds
// four T-states per count of its gap and width, which are NOP runs entered part-way, so
// a note's period is FREQ_TABLE[n] passes plus 4 * (gap + width), constant while the
// pulse narrows. The carry flag the interrupt routine returns marks a frame for the
// main loop's decay step; the main loop's pass uses no instruction that changes carry.

#include "engines/Engine.h"

namespace trillix::sfx {

inline constexpr int kPassTStates = 180;
inline constexpr int kCountTStates = 4;  // one NOP of a gap or width run

struct PlayerVariant {
  bool loopAtEnd = true;
  PlayerMode mode = PlayerMode::ExitOnKey;
  // The playback image's player: the two list pointers are immediates the loader writes
  // (PLAYBACK_SONG_LIST, PLAYBACK_DRUM_LIST) instead of words read from MUSICDATA.
  bool playback = false;
};

// The header block and the player.
void EmitPlayer(LineList& lines, const PlayerVariant& variant);

}  // namespace trillix::sfx
