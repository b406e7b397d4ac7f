#pragma once
#include "ui/mainwindow/SoundOutput.h"

namespace trillix::ui {

// The SDL sound device, opened for the sound the options choose (band-limited unless
// classic). Without a sound card it stays silent and playback still keeps time; the
// failure says why.
TSoundOutput OpenSoundCard();

}  // namespace trillix::ui
