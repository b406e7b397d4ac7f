// Loading a song or a pattern for the player thread. Kept apart from the thread itself,
// which plays any emulator it is given.
#include <algorithm>

#include "playback/EngineLoading.h"
#include "playback/PlayFromRow.h"
#include "playback/PlayerThread.h"
#include "machine/Machine48K.h"
#include "song/STSong.h"

namespace trillix {

std::unique_ptr<TSpecEmu> LoadPlayerStart(const PlayerSettings& settings) {
  auto emu = std::make_unique<TSpecEmu>();
  emu->SetTiming(settings.timing);
  LoadEngineImage(*emu, settings.engineIndex);
  const TSTSong* song = settings.song;
  if (song == nullptr) return emu;
  if (settings.patternMode) {
    const auto pattern = static_cast<std::size_t>(std::clamp(settings.pattern, 0, kMaxPatternNumber));
    LoadPattern(*emu, song->Patterns[pattern], song->SvgFx[pattern], *song);
  } else {
    LoadSong(*emu, *song, settings.startPosition);
  }
  return emu;
}

void TPlayerThread::Load(const PlayerSettings& settings) {
  if (settings.song != nullptr) {
    song_ = std::make_shared<const TSTSong>(*settings.song);
    playsSong_ = true;
  }
  if (playsSong_ && settings.startRow > 0) {
    position_ = settings.patternMode ? 0 : settings.startPosition;
    ticks_ = TicksToRow(settings.engineIndex, PlayingPattern(), settings.startRow);
    if (auto start = LoadPlayerAtTick(settings, ticks_, settings.snapshots)) {
      emu_ = std::move(start->emu);
      AlignFrame(*emu_, start->countdown, emu_->FrameLength());
      return;
    }
    // The player never got to the row: it plays from the start of the position instead.
    position_ = -1;
    ticks_ = 0;
  }
  emu_ = LoadPlayerStart(settings);
}

TPlayerThread::TPlayerThread(AudioOutput& device, const PlayerSettings& settings, PlayerCallbacks callbacks)
    : device_(device), settings_(settings), callbacks_(std::move(callbacks)) {
  Load(settings);
  settings_.song = nullptr;  // the thread plays its own copy
  loopPattern_ = settings_.loopPattern;
  Attach(*emu_, settings_.volume);
}

}  // namespace trillix
