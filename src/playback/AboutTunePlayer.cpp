#include "playback/AboutTunePlayer.h"

#include "song/STSong.h"

namespace trillix {

std::unique_ptr<TPlayerThread> StartAboutTune(AudioOutput& device, PlayerCallbacks callbacks) {
  PlayerSettings settings;
  settings.engineIndex = kAboutTuneImage;
  settings.volume = kAboutTuneVolume;
  auto player = std::make_unique<TPlayerThread>(device, settings, std::move(callbacks));
  player->Start();
  return player;
}

}  // namespace trillix
