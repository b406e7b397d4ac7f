#include "cli/CmdRender.h"

#include <CLI/CLI.hpp>

#include <atomic>
#include <cstdio>
#include <iostream>
#include <memory>
#include <optional>
#include <string>

#include "cli/CommandErrors.h"
#include "cli/Interrupt.h"
#include "cli/ListeningOptions.h"
#include "cli/ProgressBar.h"
#include "cli/SoundFileOption.h"
#include "cli/TimingOption.h"
#include "cli/PlayableEngine.h"
#include "playback/StemExport.h"
#include "playback/WavExport.h"
#include "song/STSong.h"

namespace trillix::cli {

namespace {

struct RenderArguments {
  std::string song;
  std::string output;
  std::optional<std::int64_t> seconds;
  std::string timing;
  ListeningArguments listening;
  SoundFileChoice sound;
  bool stems = false;
};

// "3:02.40" for 182.4 seconds.
std::string Duration(std::uint64_t samples, int rate) {
  const std::uint64_t hundredths = samples * 100 / static_cast<std::uint64_t>(rate);
  char text[32];
  std::snprintf(text, sizeof text, "%llu:%02u.%02u", static_cast<unsigned long long>(hundredths / 6000),
                static_cast<unsigned>(hundredths / 100 % 60), static_cast<unsigned>(hundredths % 100));
  return text;
}

// What was written: the file, or the three stem files.
std::string Written(const RenderArguments& args, SoundFormat format) {
  if (!args.stems) return args.output;
  std::string files;
  for (const SongChannel channel : kStemChannels)
    files += (files.empty() ? "" : ", ") + StemFile(args.output, channel, format).string();
  return files;
}

int Render(const RenderArguments& args, std::ostream& out, std::ostream& err) {
  const CommandErrors errors("render", err);
  const auto song = LoadSongArgument(args.song, errors);
  if (!song) return 1;
  if (!EngineCanPlay(*song, args.song, errors) || !OutputFolderExists(args.output, errors)) return 1;
  if (args.seconds == 0) return errors.Fail("--seconds 0 would record nothing; give how many seconds to record");
  const auto heard = ListenTo(*song, args.listening, args.song, errors);
  if (!heard) return 1;
  const auto sound = SoundFileSettingsFor(args.sound, args.output, errors);
  if (!sound) return 1;
  WavExportOptions options;
  options.timing = TimingOf(args.timing);
  options.startPosition = heard->position;
  options.startRow = heard->row;
  options.sound = *sound;
  if (args.seconds) {
    options.loop = true;
    options.seconds = *args.seconds;
  }

  InterruptGuard interrupt;
  std::atomic<ExportStop> stop{ExportStop::None};
  WavExportResult result;
  {
    ProgressBar bar(err);
    const auto progress = [&](std::int64_t done, std::int64_t maximum) {
      bar.Show(done, maximum);
      if (interrupt.Requested()) stop = ExportStop::Discard;
    };
    result = args.stems ? ExportStems(*heard->song, args.output, options, progress, &stop)
                        : ExportWav(*heard->song, args.output, options, progress, &stop);
  }
  switch (result.status) {
    case WavExportStatus::Completed:
      out << "Rendered " << Duration(result.samples, sound->rate) << " (" << result.samples << " samples"
          << (args.stems ? " each" : "") << ") to " << Written(args, sound->format) << ".\n";
      return 0;
    case WavExportStatus::Discarded:
    case WavExportStatus::Stopped:
      errors.Fail("interrupted; nothing was written");
      return kInterruptedStatus;
    default:
      return errors.Fail(args.song + ": " + result.message);
  }
}

}  // namespace

void AddRenderCommand(CLI::App& app, std::ostream& out, std::ostream& err) {
  auto args = std::make_shared<RenderArguments>();
  CLI::App* command = app.add_subcommand("render", "Render a song to a sound file (WAV, FLAC, Ogg Vorbis or MP3, mono)");
  command->add_option("song", args->song, "The song file (.kxsong)")->required();
  command->add_option("-o,--output", args->output, "The sound file to write")->required();
  AddSoundFileOptions(*command, args->sound);
  command->add_flag("--stems", args->stems,
                    "Write one file per channel, each with the other channels muted: OUT-1, OUT-2 and OUT-d with the "
                    "format's extension");
  AddTimingOption(*command, args->timing);
  command->add_option("--seconds", args->seconds,
                      "Record this many seconds, looping the song (default: one pass, no loop)");
  AddListeningOptions(*command, args->listening);
  command->callback([args, &out, &err] {
    if (const int status = Render(*args, out, err); status != 0) throw CLI::RuntimeError(status);
  });
}

}  // namespace trillix::cli
