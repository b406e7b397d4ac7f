#pragma once
// Starting a player inside a pattern. A player can only be loaded at the start of a song
// position (or of a pattern), so starting at a later row runs it silently up to the
// moment that row begins: whatever state the player builds on its way (an instrument's
// phase, an effect running on) is then the state it has when the row is heard.

#include <cstdint>
#include <memory>
#include <optional>

namespace trillix {

class TRowSnapshots;
class TSpecEmu;
struct PlayerSettings;
struct TPattern;

// The longest one row lasts in any engine at the slowest tempo the editor sets.
inline constexpr int kLongestRowSeconds = 2;

// A fresh emulator with the engine's image, its timing, and the song (from its start
// position) or the pattern of `settings` loaded, set to start; only the image without a
// song.
std::unique_ptr<TSpecEmu> LoadPlayerStart(const PlayerSettings& settings);

// The player's timing steps (OnTick events) from the start of `pattern` to the start of
// `row` (counted from 0) in the engine of `engineIndex`.
int TicksToRow(int engineIndex, const TPattern& pattern, int row);

// What a silent run has learnt of the player's pace, which lets it run whole frames while
// its moment is far off.
struct SilentPace {
  int ticksPerFrame = -1;   // the most timing steps seen in one whole frame; -1: none yet
  long framesPerTick = -1;  // the fewest whole frames seen between two steps; -1: none yet
};

// Runs a player that is loaded and set to start, with no event handlers of its own,
// until the moment `ticks` timing steps have passed since it started its first position
// (0: the position start itself). Its frames go wherever its frame sink sends them:
// nowhere, for a fresh emulator. Whole frames are run while the moment is far off, and
// single instructions near it, so the run stops exactly there. Returns the T-states left
// in the frame at that moment, or nothing when the player does not get there within the
// time `ticks` steps can take (the pattern is shorter, or the player never starts).
// `learnt`, when given, receives the pace the run has learnt.
std::optional<std::int32_t> RunSilentlyToTick(TSpecEmu& emu, int ticks, SilentPace* learnt = nullptr);
// The same for a player an earlier run stopped at the moment `passed` timing steps after
// its first position start (or a copy of it), going on to `ticks`, which must come later.
// `pace` is what the earlier run had learnt; this run learns on.
std::optional<std::int32_t> ResumeSilentlyToTick(TSpecEmu& emu, int passed, int ticks, SilentPace& pace);

// A player run silently to a moment, and the T-states left in its frame there.
struct SilentStart {
  std::unique_ptr<TSpecEmu> emu;
  std::int32_t countdown = 0;
};

// The player of `settings` (as LoadPlayerStart loads it) run silently to the moment
// `ticks` timing steps after its position start: from the nearest snapshot `snapshots`
// holds for that player when there is one, otherwise from the start; both ways give the
// same state. Nothing when the player does not get there.
std::optional<SilentStart> LoadPlayerAtTick(const PlayerSettings& settings, int ticks,
                                            const TRowSnapshots* snapshots);

// After RunSilentlyToTick returned `countdownThere`: moves the frame so that it ends
// `remaining` T-states after that moment, and forgets the samples gathered in it so far.
// With a whole frame's length, the next frame heard begins where the row begins.
void AlignFrame(TSpecEmu& emu, std::int32_t countdownThere, std::int32_t remaining);

}  // namespace trillix
