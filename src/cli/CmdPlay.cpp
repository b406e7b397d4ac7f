#include "cli/CmdPlay.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "cli/CommandErrors.h"
#include "cli/Interrupt.h"
#include "cli/ListeningOptions.h"
#include "cli/SecondsCheck.h"
#include "cli/TimingOption.h"
#include "cli/PlayableEngine.h"
#include "audio/AudioDevice.h"
#include "playback/PlayableSong.h"
#include "playback/PlayerThread.h"
#include "song/STSong.h"

namespace trillix::cli {

namespace {

struct PlayArguments {
  std::string song;
  ListeningArguments listening;
  std::optional<int> pattern;
  std::optional<double> seconds;
  std::string timing;
};

// Position starts reported by the player thread, handed to the command's own thread.
class PositionQueue {
 public:
  void Push() {
    std::lock_guard lock(mutex_);
    ++starts_;
    changed_.notify_one();
  }
  // Waits up to `timeout` and returns the starts reported since the last call.
  int Take(std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex_);
    changed_.wait_for(lock, timeout, [this] { return starts_ > 0; });
    return std::exchange(starts_, 0);
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  int starts_ = 0;
};

int Play(const PlayArguments& args, std::ostream& out, std::ostream& err) {
  const CommandErrors errors("play", err);
  const auto loaded = LoadSongArgument(args.song, errors);
  if (!loaded || !EngineCanPlay(*loaded, args.song, errors)) return 1;
  auto heard = ListenTo(*loaded, args.listening, args.song, errors);
  if (!heard) return 1;
  const std::unique_ptr<TSTSong>& song = heard->song;
  PlayerSettings settings;
  settings.engineIndex = song->EngineIndex();
  settings.timing = TimingOf(args.timing);
  settings.song = song.get();
  if (args.pattern) {
    if (*args.pattern < 0 || *args.pattern > kMaxPatternNumber) {
      return errors.Fail("there is no pattern " + std::to_string(*args.pattern) + "; patterns are numbered 0 to " +
                         std::to_string(kMaxPatternNumber));
    }
    if (auto problem = PatternPlaybackProblem(song->Patterns[static_cast<std::size_t>(*args.pattern)])) {
      return errors.Fail(args.song + ", pattern " + std::to_string(*args.pattern) + ": " + *problem);
    }
    settings.patternMode = true;
    settings.pattern = *args.pattern;
  } else {
    if (auto problem = SongPlaybackProblem(*song)) return errors.Fail(args.song + ": " + *problem);
    settings.startPosition = heard->position;
    settings.startRow = heard->row;
  }

  InterruptGuard interrupt;
  AudioDevice device;
  if (const std::string problem = device.Open(); !problem.empty()) {
    err << ForTerminal(problem) << "\nPlaying silently.\n";
  }

  PositionQueue positions;
  PlayerCallbacks callbacks;
  callbacks.positionStarted = [&positions] { positions.Push(); };
  TPlayerThread player(device, settings, std::move(callbacks));
  player.Start();

  const std::uint64_t limit = args.seconds ? static_cast<std::uint64_t>(*args.seconds * AudioDevice::kSampleRate)
                                           : std::numeric_limits<std::uint64_t>::max();
  int position = settings.startPosition - 1;  // song mode: the position being heard
  int passes = 0;                             // pattern mode: how often the pattern started
  const auto nextPosition = [&] {
    if (++position >= song->LayoutLength) position = song->PlayedLoopStart();
    out << "Position " << position << ": pattern " << int{song->Layout[static_cast<std::size_t>(position)]}
        << std::endl;
  };
  // Started inside a pattern: its position began while the player ran up to the row.
  if (settings.startRow > 0) nextPosition();
  bool interrupted = false;
  for (;;) {
    for (int starts = positions.Take(std::chrono::milliseconds(50)); starts > 0; --starts) {
      if (settings.patternMode) {
        if (++passes > 1) break;
        out << "Pattern " << settings.pattern << std::endl;
      } else {
        nextPosition();
      }
    }
    if (passes > 1) break;  // the pattern has been played once
    if (interrupt.Requested()) {
      out << "Stopped." << std::endl;
      interrupted = true;
      break;
    }
    if (player.SamplesPlayed() >= limit) break;
  }
  player.Stop();
  return interrupted ? kInterruptedStatus : 0;
}

}  // namespace

void AddPlayCommand(CLI::App& app, std::ostream& out, std::ostream& err) {
  auto args = std::make_shared<PlayArguments>();
  CLI::App* command = app.add_subcommand("play", "Play a song through the sound card; Ctrl+C stops");
  command->add_option("song", args->song, "The song file (.kxsong)")->required();
  AddTimingOption(*command, args->timing);
  auto* from = AddListeningOptions(*command, args->listening);
  command->add_option("--pattern", args->pattern, "Play this one pattern once instead of the song")->excludes(from);
  command->add_option("--seconds", args->seconds, "Stop after this many seconds")->check(SecondsFromTo(0, 7 * 86400));
  command->callback([args, &out, &err] {
    if (const int status = Play(*args, out, err); status != 0) throw CLI::RuntimeError(status);
  });
}

}  // namespace trillix::cli
