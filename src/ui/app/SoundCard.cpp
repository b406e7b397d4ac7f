#include "ui/app/SoundCard.h"

#include "audio/AudioDevice.h"
#include "ui/app/RegSettings.h"

namespace trillix::ui {

TSoundOutput OpenSoundCard() {
  auto device = std::make_unique<AudioDevice>();
  TSoundOutput sound;
  const bool classic = TRegSettings().Sound() == QLatin1String("classic");
  sound.Failure = QString::fromStdString(device->Open(classic ? SoundPath::Classic : SoundPath::BandLimited));
  sound.Heard = [card = device.get()](std::span<std::uint8_t> out) { card->HeardSamples(out); };
  sound.Output = std::move(device);
  return sound;
}

}  // namespace trillix::ui
