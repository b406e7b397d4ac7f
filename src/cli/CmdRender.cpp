#include "cli/CmdRender.h"

#include <CLI/CLI.hpp>

#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <iostream>
#include <memory>
#include <optional>
#include <string>

#include "cli/CommandErrors.h"
#include "cli/Interrupt.h"
#include "cli/ListeningOptions.h"
#include "cli/TimingOption.h"
#include "cli/PlayableEngine.h"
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
};

// "3:02.40" for 182.4 seconds.
std::string Duration(std::uint32_t samples) {
  const std::uint32_t hundredths = static_cast<std::uint32_t>(std::uint64_t{samples} * 100 / 44100);
  char text[32];
  std::snprintf(text, sizeof text, "%u:%02u.%02u", hundredths / 6000, hundredths / 100 % 60, hundredths % 100);
  return text;
}

// A one-line bar redrawn in place, shown only when the stream is a terminal.
class ProgressBar {
 public:
  explicit ProgressBar(std::ostream& stream)
      : stream_(stream), enabled_(&stream == &std::cerr && isatty(STDERR_FILENO) == 1) {}
  ~ProgressBar() {
    if (enabled_ && shown_ >= 0) stream_ << '\n' << std::flush;
  }

  void Show(std::int64_t done, std::int64_t maximum) {
    if (!enabled_ || maximum <= 0) return;
    const int percent = static_cast<int>(std::min<std::int64_t>(done * 100 / maximum, 100));
    if (percent == shown_) return;
    shown_ = percent;
    constexpr int kWidth = 40;
    const int filled = percent * kWidth / 100;
    stream_ << '\r' << '[' << std::string(filled, '#') << std::string(kWidth - filled, ' ') << "] " << percent << '%'
            << std::flush;
  }

 private:
  std::ostream& stream_;
  bool enabled_;
  int shown_ = -1;
};

int Render(const RenderArguments& args, std::ostream& out, std::ostream& err) {
  const CommandErrors errors("render", err);
  const auto song = LoadSongArgument(args.song, errors);
  if (!song) return 1;
  if (!EngineCanPlay(*song, args.song, errors) || !OutputFolderExists(args.output, errors)) return 1;
  if (args.seconds == 0) return errors.Fail("--seconds 0 would record nothing; give how many seconds to record");
  const auto heard = ListenTo(*song, args.listening, args.song, errors);
  if (!heard) return 1;
  WavExportOptions options;
  options.timing = TimingOf(args.timing);
  options.startPosition = heard->position;
  options.startRow = heard->row;
  if (args.seconds) {
    options.loop = true;
    options.seconds = *args.seconds;
  }

  InterruptGuard interrupt;
  std::atomic<ExportStop> stop{ExportStop::None};
  WavExportResult result;
  {
    ProgressBar bar(err);
    result = ExportWav(*heard->song, args.output, options,
                       [&](std::int64_t done, std::int64_t maximum) {
                         bar.Show(done, maximum);
                         if (interrupt.Requested()) stop = ExportStop::Discard;
                       },
                       &stop);
  }
  switch (result.status) {
    case WavExportStatus::Completed:
      out << "Rendered " << Duration(result.dataBytes) << " (" << result.dataBytes << " samples) to "
          << args.output << ".\n";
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
  CLI::App* command = app.add_subcommand("render", "Render a song to a WAV file (44100 Hz, 8-bit mono)");
  command->add_option("song", args->song, "The song file (.kxsong)")->required();
  command->add_option("-o,--output", args->output, "The WAV file to write")->required();
  AddTimingOption(*command, args->timing);
  command->add_option("--seconds", args->seconds,
                      "Record this many seconds, looping the song (default: one pass, no loop)");
  AddListeningOptions(*command, args->listening);
  command->callback([args, &out, &err] {
    if (const int status = Render(*args, out, err); status != 0) throw CLI::RuntimeError(status);
  });
}

}  // namespace trillix::cli
