#include "playback/PlayFromRow.h"

#include <algorithm>

#include "engines/EngineRegistry.h"
#include "machine/Machine48K.h"
#include "song/STSong.h"

namespace trillix {

namespace {

constexpr int kFramesPerSecond = 50;

// Counts the player's events from its first position start on, and notes the T-states
// left in the frame when the wanted moment came.
struct MomentWatch {
  const TSpecEmu* emu = nullptr;
  int wanted = 0;
  int starts = 0;
  int ticks = 0;  // since the first position start
  std::optional<std::int32_t> countdownThere;

  void Check() {
    if (!countdownThere && starts == 1 && ticks == wanted) countdownThere = emu->Regs().countdown;
  }
  bool Missed() const { return starts > 1 || ticks > wanted; }

  static void OnStart(void* self) {
    auto& watch = *static_cast<MomentWatch*>(self);
    ++watch.starts;
    watch.Check();
  }
  static void OnTick(void* self) {
    auto& watch = *static_cast<MomentWatch*>(self);
    if (watch.starts == 1) ++watch.ticks;
    watch.Check();
  }
};

}  // namespace

int TicksToRow(int engineIndex, const TPattern& pattern, int row) {
  return row * SongEngineAt(engineIndex).TicksPerRow(pattern.Tempo);
}

std::optional<std::int32_t> RunSilentlyToTick(TSpecEmu& emu, int ticks) {
  MomentWatch watch{&emu, ticks, 0, 0, std::nullopt};
  emu.OnPatternStart = {&MomentWatch::OnStart, &watch};
  emu.OnTick = {&MomentWatch::OnTick, &watch};
  // A timing step never lasts longer than a row; one more row for the player's start.
  const long maxFrames = (static_cast<long>(ticks) + 2) * kLongestRowSeconds * kFramesPerSecond;
  long frames = 0;
  int ticksPerFrame = -1;      // the most seen in one whole frame since the start; -1: none yet
  int ticksAtFrameStart = -1;  // -1: the frame began before the first position start
  long framesPerTick = -1;     // the fewest whole frames seen between two ticks; -1: none yet
  long lastTickFrame = -1;     // the frame count when the latest tick came
  int ticksSeen = 0;
  while (!watch.countdownThere && !watch.Missed() && frames <= maxFrames) {
    if (watch.ticks != ticksSeen) {
      if (lastTickFrame >= 0 && watch.ticks == ticksSeen + 1) {
        framesPerTick = framesPerTick < 0 ? frames - lastTickFrame : std::min(framesPerTick, frames - lastTickFrame);
      }
      ticksSeen = watch.ticks;
      lastTickFrame = frames;
    }
    // Whole frames while the moment cannot come within the next one: many ticks are still
    // to come (twice the busiest frame's), or the next tick is at least two frames off.
    const bool manyTicksLeft = ticksPerFrame >= 0 && ticks - watch.ticks > 2 * ticksPerFrame + 2;
    const bool tickFarOff = framesPerTick >= 0 && frames - lastTickFrame + 2 < framesPerTick;
    const bool far = manyTicksLeft || tickFarOff;
    const std::int32_t before = emu.Regs().countdown;
    emu.Run(far);
    if (!far && emu.Regs().countdown <= before) continue;
    // A frame ended.
    ++frames;
    if (ticksAtFrameStart >= 0) ticksPerFrame = std::max(ticksPerFrame, watch.ticks - ticksAtFrameStart);
    ticksAtFrameStart = watch.starts > 0 ? watch.ticks : -1;
  }
  emu.OnPatternStart = {};
  emu.OnTick = {};
  if (watch.Missed() && !watch.countdownThere) return std::nullopt;
  return watch.countdownThere;
}

void AlignFrame(TSpecEmu& emu, std::int32_t countdownThere, std::int32_t remaining) {
  emu.Regs().countdown += remaining - countdownThere;
  emu.ClearSampleBuffer();
}

}  // namespace trillix
