#include "ui/app/SoundCard.h"

#include "audio/AudioDevice.h"
#include "ui/app/RegSettings.h"

namespace trillix::ui {

TUnopenedSoundCard UnopenedSoundCard() {
  auto device = std::make_unique<AudioDevice>();
  // The options are read here, on the window's thread; the device may open on another.
  const SoundPath path =
      TRegSettings().Sound() == QLatin1String("classic") ? SoundPath::Classic : SoundPath::BandLimited;
  TUnopenedSoundCard card;
  card.Sound.Heard = [device = device.get()](std::span<std::uint8_t> out) { device->HeardSamples(out); };
  card.Open = [device = device.get(), path] { return QString::fromStdString(device->Open(path)); };
  card.Sound.Output = std::move(device);
  return card;
}

TSoundOutput OpenSoundCard() {
  TUnopenedSoundCard card = UnopenedSoundCard();
  card.Sound.Failure = card.Open();
  return std::move(card.Sound);
}

}  // namespace trillix::ui
