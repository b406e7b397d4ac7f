#pragma once
#include <QString>
#include <functional>

#include "ui/mainwindow/SoundOutput.h"

namespace trillix::ui {

// The SDL sound device for the sound the options choose (band-limited unless classic),
// not opened yet: until then it stays silent and playback still
// keeps time. Open opens it and returns why it could not be opened (empty when it was);
// it may run on another thread while the window uses the device.
struct TUnopenedSoundCard {
  TSoundOutput Sound;
  std::function<QString()> Open;
};
TUnopenedSoundCard UnopenedSoundCard();

// The SDL sound device, opened. Without a sound card it stays silent and playback still
// keeps time; the failure says why.
TSoundOutput OpenSoundCard();

}  // namespace trillix::ui
