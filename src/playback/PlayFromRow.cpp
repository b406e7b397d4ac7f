#include "playback/PlayFromRow.h"

#include <algorithm>

#include "engines/EngineRegistry.h"
#include "machine/Machine48K.h"
#include "playback/RowSnapshots.h"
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

namespace {

// Runs until `watch` sees its moment or misses it; `passed` ticks have already come, the
// latest of them at the moment the run starts when `pace` knows anything.
std::optional<std::int32_t> RunToMoment(TSpecEmu& emu, MomentWatch watch, int passed, SilentPace& pace) {
  const int ticks = watch.wanted;
  emu.OnPatternStart = {&MomentWatch::OnStart, &watch};
  emu.OnTick = {&MomentWatch::OnTick, &watch};
  // A timing step never lasts longer than a row; one more row for the player's start.
  const long maxFrames = (static_cast<long>(ticks - passed) + 2) * kLongestRowSeconds * kFramesPerSecond;
  long frames = 0;
  int& ticksPerFrame = pace.ticksPerFrame;
  long& framesPerTick = pace.framesPerTick;
  int ticksAtFrameStart = -1;  // -1: the frame began before the first position start
  long lastTickFrame = watch.starts > 0 ? 0 : -1;  // the frame count when the latest tick came
  int ticksSeen = passed;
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

}  // namespace

std::optional<std::int32_t> RunSilentlyToTick(TSpecEmu& emu, int ticks, SilentPace* learnt) {
  SilentPace pace;
  const auto countdown = RunToMoment(emu, MomentWatch{&emu, ticks, 0, 0, std::nullopt}, 0, pace);
  if (learnt) *learnt = pace;
  return countdown;
}

std::optional<std::int32_t> ResumeSilentlyToTick(TSpecEmu& emu, int passed, int ticks, SilentPace& pace) {
  if (ticks <= passed) return std::nullopt;
  return RunToMoment(emu, MomentWatch{&emu, ticks, 1, passed, std::nullopt}, passed, pace);
}

std::optional<SilentStart> LoadPlayerAtTick(const PlayerSettings& settings, int ticks,
                                            const TRowSnapshots* snapshots) {
  auto emu = LoadPlayerStart(settings);
  auto restored = snapshots ? snapshots->Nearest(*emu, ticks) : std::nullopt;
  if (restored && restored->ticks == ticks) return SilentStart{std::move(restored->emu), restored->countdown};
  std::optional<std::int32_t> countdown;
  if (restored) {
    emu = std::move(restored->emu);
    countdown = ResumeSilentlyToTick(*emu, restored->ticks, ticks, restored->pace);
  } else {
    countdown = RunSilentlyToTick(*emu, ticks);
  }
  if (!countdown) return std::nullopt;
  return SilentStart{std::move(emu), *countdown};
}

void AlignFrame(TSpecEmu& emu, std::int32_t countdownThere, std::int32_t remaining) {
  emu.Regs().countdown += remaining - countdownThere;
  emu.ClearSampleBuffer();
}

}  // namespace trillix
