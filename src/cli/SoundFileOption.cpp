#include "cli/SoundFileOption.h"

#include <CLI/CLI.hpp>

#include "cli/CommandErrors.h"

namespace trillix::cli {

namespace {

std::string FormatHelp() {
  std::string help = "The sound file's format (default: from the output's extension, wav8 for .wav):";
  for (const SoundFormatFacts& facts : kSoundFormats)
    help += std::string(" ") + std::string(facts.name) + ", " + std::string(facts.purpose) + ";";
  help.back() = '.';
  return help;
}

}  // namespace

void AddSoundFileOptions(CLI::App& command, SoundFileChoice& choice) {
  command.add_option("--format", choice.format, FormatHelp());
  command.add_option("--rate", choice.rate,
                     "Samples a second: 44100 (default), 48000 or 96000 for the band-limited formats (MP3 up to 48000); "
                     "wav8 is 44100 only");
}

std::optional<SoundFileSettings> SoundFileSettingsFor(const SoundFileChoice& choice, const std::string& output,
                                                      const CommandErrors& errors) {
  SoundFileSettings settings;
  if (!choice.format.empty()) {
    const auto format = ParseSoundFormat(choice.format);
    if (!format) {
      std::string names;
      for (const SoundFormatFacts& facts : kSoundFormats) names += (names.empty() ? "" : ", ") + std::string(facts.name);
      errors.Fail("unknown format \"" + choice.format + "\"; the formats are " + names);
      return std::nullopt;
    }
    settings.format = *format;
  } else {
    settings.format = SoundFormatOfFile(output).value_or(SoundFormat::Wav8);
  }
  settings.rate = choice.rate.value_or(FactsOf(settings.format).rates.front());
  if (const std::string problem = SoundFormatProblem(settings.format, settings.rate); !problem.empty()) {
    errors.Fail(problem);
    return std::nullopt;
  }
  return settings;
}

}  // namespace trillix::cli
