#include "ui/app/SoundCard.h"

#include "audio/AudioDevice.h"

namespace trillix::ui {

TUnopenedSoundCard UnopenedSoundCard() {
  auto device = std::make_unique<AudioDevice>();
  TUnopenedSoundCard card;
  card.Sound.Heard = [device = device.get()](std::span<std::uint8_t> out) { device->HeardSamples(out); };
  card.Open = [device = device.get()] { return QString::fromStdString(device->Open()); };
  card.Sound.Output = std::move(device);
  return card;
}

TSoundOutput OpenSoundCard() {
  TUnopenedSoundCard card = UnopenedSoundCard();
  card.Sound.Failure = card.Open();
  return std::move(card.Sound);
}

}  // namespace trillix::ui
