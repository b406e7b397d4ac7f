#pragma once
// The about box's tune (emulator image 6) played on a player thread at half volume. The
// about box keeps the returned thread while it is open; dropping it (or Stop) ends the
// sound at once. After the tune the thread runs on silently until it is stopped.

#include <memory>

#include "playback/PlayerThread.h"

namespace trillix {

class AudioOutput;

inline constexpr int kAboutTuneVolume = 50;

std::unique_ptr<TPlayerThread> StartAboutTune(AudioOutput& device, PlayerCallbacks callbacks = {});

}  // namespace trillix
