#pragma once
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace trillix {

// The kinds of sound file a recording can be written as. Wav8 is the classic sampler's
// 8-bit WAV, byte for byte; every other format is the band-limited output.
enum class SoundFormat { Wav8, Wav16, Wav24, Flac, Ogg, Mp3 };

struct SoundFormatFacts {
  SoundFormat format;
  std::string_view name;       // in --format and in settings
  std::string_view extension;  // without the dot
  std::string_view title;      // shown to the musician
  std::string_view purpose;    // what it is for, in the help
  std::span<const int> rates;  // the sample rates it takes, the first the default
  int bits;                    // of a PCM sample (0: compressed, handed over as floats)
};

inline constexpr int kClassicRates[] = {44100};
inline constexpr int kStudioRates[] = {44100, 48000, 96000};
// MPEG-1 Layer III has no rate above 48 kHz.
inline constexpr int kMp3Rates[] = {44100, 48000};

// Every format, in the order they are offered.
inline constexpr SoundFormatFacts kSoundFormats[] = {
    {SoundFormat::Wav8, "wav8", "wav", "8-bit, classic", "the emulator's classic 8-bit sampler, as heard in the editor's classic mode", kClassicRates, 8},
    {SoundFormat::Wav16, "wav16", "wav", "WAV, 16-bit", "band-limited, for publishing and for any audio editor", kStudioRates, 16},
    {SoundFormat::Wav24, "wav24", "wav", "WAV, 24-bit", "band-limited, for further mixing and mastering", kStudioRates, 24},
    {SoundFormat::Flac, "flac", "flac", "FLAC", "band-limited, lossless: the same samples as WAV 16-bit at about half the size", kStudioRates, 16},
    {SoundFormat::Ogg, "ogg", "ogg", "Ogg Vorbis", "band-limited, compressed, for the web and games", kStudioRates, 0},
    {SoundFormat::Mp3, "mp3", "mp3", "MP3", "band-limited, compressed, for players that take nothing else", kMp3Rates, 0},
};

const SoundFormatFacts& FactsOf(SoundFormat format);
std::optional<SoundFormat> ParseSoundFormat(std::string_view name);
// The format a file name's extension asks for (.wav: the classic 8-bit), if any.
std::optional<SoundFormat> SoundFormatOfFile(const std::filesystem::path& file);
// libsndfile's format code for `format`.
int LibraryFormatOf(SoundFormat format);
// Why `format` cannot be written at `rate` here (this system's audio library cannot
// write it, or the format has no such rate); empty when it can.
std::string SoundFormatProblem(SoundFormat format, int rate);

}  // namespace trillix
