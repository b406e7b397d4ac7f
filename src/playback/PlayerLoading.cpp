// Loading a song or a pattern for the player thread. Kept apart from the thread itself,
// which plays any emulator it is given.
#include <algorithm>

#include "playback/EngineLoading.h"
#include "playback/PlayerThread.h"
#include "machine/Machine48K.h"
#include "song/STSong.h"

namespace trillix {

namespace {

std::unique_ptr<TSpecEmu> LoadForPlaying(const PlayerSettings& settings) {
  auto emu = std::make_unique<TSpecEmu>();
  LoadEngineImage(*emu, settings.engineIndex);
  if (settings.song != nullptr) {
    const TSTSong& song = *settings.song;
    if (settings.patternMode) {
      const auto pattern = static_cast<std::size_t>(std::clamp(settings.pattern, 0, kMaxPatternNumber));
      LoadPattern(*emu, song.Patterns[pattern], song.SvgFx[pattern], song);
    } else {
      LoadSong(*emu, song, settings.startPosition);
    }
  }
  return emu;
}

}  // namespace

TPlayerThread::TPlayerThread(AudioOutput& device, const PlayerSettings& settings, PlayerCallbacks callbacks)
    : TPlayerThread(device, LoadForPlaying(settings), settings, std::move(callbacks)) {}

}  // namespace trillix
