#include "playback/MachineListening.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <optional>

#include "machine/Machine48K.h"
#include "playback/EngineLoading.h"
#include "playback/PlayableSong.h"
#include "song/STSong.h"

namespace trillix {
namespace {

constexpr double kLongestPassSeconds = 3600;

// A pass as a listener hears it: its T-states and the speaker's level changes in it.
struct Pass {
  std::uint64_t tstates = 0;
  std::uint64_t edges = 0;
};

// Marks song positions started: the first start and the start after the last position.
struct PassTimer {
  const TSpecEmu* emu;
  std::int64_t layoutLength;
  std::uint64_t framesDone = 0;
  std::int64_t starts = 0;
  Pass first;
  std::optional<Pass> end;

  Pass Now() const {
    const std::int32_t length = emu->FrameLength();
    return {framesDone * static_cast<std::uint64_t>(length) + static_cast<std::uint64_t>(length - emu->Regs().countdown),
            emu->SpeakerEdges()};
  }
  static void OnPatternStart(void* self) {
    auto* timer = static_cast<PassTimer*>(self);
    if (timer->starts == 0) timer->first = timer->Now();
    if (++timer->starts > timer->layoutLength && !timer->end) timer->end = timer->Now();
  }
};

// One pass on `timing`, if the player finishes one in time.
std::optional<Pass> PlayPass(const TSTSong& song, MachineTiming timing, const std::stop_token& stop) {
  TSpecEmu emu;
  emu.SetTiming(timing);
  LoadEngineImage(emu, song.EngineIndex());
  LoadSong(emu, song, 0);
  PassTimer timer{&emu, song.LayoutLength, 0, 0, {}, std::nullopt};
  emu.OnPatternStart = {&PassTimer::OnPatternStart, &timer};
  const MachineTimingFacts& facts = FactsOf(timing);
  const auto maxFrames = static_cast<std::uint64_t>(kLongestPassSeconds * facts.tstatesPerSecond / facts.tstatesPerFrame);
  while (!timer.end && timer.framesDone < maxFrames) {
    if (stop.stop_requested()) return std::nullopt;
    emu.Run(true);
    ++timer.framesDone;
  }
  if (!timer.end) return std::nullopt;
  return Pass{timer.end->tstates - timer.first.tstates, timer.end->edges - timer.first.edges};
}

double Seconds(const Pass& pass, MachineTiming timing) {
  return static_cast<double>(pass.tstates) / FactsOf(timing).tstatesPerSecond;
}

// Speaker level changes a second: the same notes at a higher pitch change it more often.
double EdgeRate(const Pass& pass, MachineTiming timing) { return static_cast<double>(pass.edges) / Seconds(pass, timing); }

}  // namespace

std::vector<MachineListening> ListenOnEachMachine(const TSTSong& song, std::stop_token stop) {
  if (SongPlaybackProblem(song)) return {};
  const auto ideal = PlayPass(song, MachineTiming::Ideal, stop);
  if (!ideal || ideal->tstates == 0 || ideal->edges == 0) return {};
  const double idealRate = EdgeRate(*ideal, MachineTiming::Ideal);
  std::vector<MachineListening> figures;
  for (const MachineTimingFacts& facts : kMachineTimings) {
    const auto pass = facts.timing == MachineTiming::Ideal ? ideal : PlayPass(song, facts.timing, stop);
    if (!pass || pass->tstates == 0) return {};
    figures.push_back({facts.timing, Seconds(*pass, facts.timing),
                       1200.0 * std::log2(EdgeRate(*pass, facts.timing) / idealRate)});
  }
  return figures;
}

std::string ListeningSummary(const std::vector<MachineListening>& figures) {
  if (figures.empty()) return {};
  std::string text = "One pass of the song on each machine (length, pitch offset):";
  for (const MachineListening& machine : figures) {
    char numbers[64];
    std::snprintf(numbers, sizeof numbers, ": %.2f seconds, %+.1f cents", machine.seconds, machine.cents);
    text += "\n  " + std::string(FactsOf(machine.timing).title) + numbers;
  }
  return text;
}

}  // namespace trillix
