#include "playback/SoundFormat.h"

#include <sndfile.h>

#include <algorithm>

namespace trillix {

const SoundFormatFacts& FactsOf(SoundFormat format) {
  for (const SoundFormatFacts& facts : kSoundFormats)
    if (facts.format == format) return facts;
  return kSoundFormats[0];
}

std::optional<SoundFormat> ParseSoundFormat(std::string_view name) {
  for (const SoundFormatFacts& facts : kSoundFormats)
    if (facts.name == name) return facts.format;
  return std::nullopt;
}

std::optional<SoundFormat> SoundFormatOfFile(const std::filesystem::path& file) {
  std::string extension = file.extension().string();
  if (extension.empty()) return std::nullopt;
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  // The first format with the extension: the classic one for .wav.
  for (const SoundFormatFacts& facts : kSoundFormats)
    if (extension.substr(1) == facts.extension) return facts.format;
  return std::nullopt;
}

int LibraryFormatOf(SoundFormat format) {
  switch (format) {
    case SoundFormat::Wav8: return SF_FORMAT_WAV | SF_FORMAT_PCM_U8;
    case SoundFormat::Wav16: return SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    case SoundFormat::Wav24: return SF_FORMAT_WAV | SF_FORMAT_PCM_24;
    case SoundFormat::Flac: return SF_FORMAT_FLAC | SF_FORMAT_PCM_16;
    case SoundFormat::Ogg: return SF_FORMAT_OGG | SF_FORMAT_VORBIS;
    case SoundFormat::Mp3: return SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III;
  }
  return 0;
}

std::string SoundFormatProblem(SoundFormat format, int rate) {
  const SoundFormatFacts& facts = FactsOf(format);
  if (std::find(facts.rates.begin(), facts.rates.end(), rate) == facts.rates.end()) {
    std::string rates;
    for (const int r : facts.rates) rates += (rates.empty() ? "" : r == facts.rates.back() ? " or " : ", ") + std::to_string(r);
    return std::string(facts.title) + " is written at " + rates + " Hz, not at " + std::to_string(rate) + " Hz.";
  }
  SF_INFO info{};
  info.samplerate = rate;
  info.channels = 1;
  info.format = LibraryFormatOf(format);
  if (!sf_format_check(&info))
    return "This system's audio library (libsndfile) cannot write " + std::string(facts.title) + ".";
  return {};
}

}  // namespace trillix
