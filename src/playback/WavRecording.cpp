#include "playback/WavExport.h"

#include <charconv>
#include <optional>

#include "machine/Machine48K.h"
#include "playback/SoundRecorder.h"
#include "util/AtomicFileWrite.h"

namespace trillix {

namespace {

// A player starts its first song position at once; one that has not after this long
// is not playing the song, and a one-pass recording of it would never end.
constexpr std::int64_t kSecondsToFirstStart = 10;

constexpr const char* kCannotCreateMessage =
    "Unable to create output file. The file may be in use, or the target directory may be read only.";
constexpr const char* kSpecialFileMessage =
    "A sound file can only be written to a regular file, not to a pipe or a device: its header is completed at "
    "the end.";

// A failed write, with its reason when errno gave one (0: none).
WavExportResult WriteFailure(int error) {
  const std::string reason = error != 0 ? ": " + WriteErrorText(std::error_code(error, std::generic_category())) : "";
  return {WavExportStatus::WriteFailed, 0, "Error writing the WAV file" + reason + "."};
}

// A file that could not be created: a full disk is said to be full.
WavExportResult CreateFailure(int error) {
  if (IsDiskFull(std::error_code(error, std::generic_category()))) return WriteFailure(error);
  return {WavExportStatus::CannotCreate, 0, kCannotCreateMessage};
}

// What holds the recording, for messages: WAV files have a size limit of their own.
std::string FileKind(const SoundFileSettings& sound) {
  return FactsOf(sound.format).extension == "wav" ? "WAV file" : "recording";
}

WavExportResult Failure(WavExportStatus status, std::string message) {
  return {status, 0, std::move(message)};
}

// Counts song positions started; a one-pass export ends at the start after the last.
struct PassCounter {
  const SoundRecorder* recorder = nullptr;
  std::int64_t starts = 0;
  std::uint64_t lastStartSamples = 0;  // recorded when the latest position started
  static void OnPatternStart(void* self) {
    auto& counter = *static_cast<PassCounter*>(self);
    ++counter.starts;
    counter.lastStartSamples = counter.recorder->SamplesWritten();
  }
};

}  // namespace

std::int64_t ParseWavSeconds(std::string_view text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  std::int32_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc{} || end != text.data() + text.size()) return 0;
  return value;
}

WavExportResult RecordWav(TSpecEmu& emu, std::int64_t layoutLength, const std::filesystem::path& target,
                          const WavExportOptions& options, const WavExportProgress& progress,
                          const std::atomic<ExportStop>* stop) {
  if (const std::string problem = SoundFormatProblem(options.sound.format, options.sound.rate); !problem.empty())
    return Failure(WavExportStatus::CannotCreate, problem);
  const std::int64_t maxSeconds = MaxRecordingSeconds(options.sound);
  if (options.loop && (options.seconds > maxSeconds || options.seconds < -maxSeconds)) {
    return Failure(WavExportStatus::TooLong, "A " + FileKind(options.sound) + " can hold at most " +
                                                 std::to_string(maxSeconds) + " seconds.");
  }

  const std::int64_t samplesPerSecond = options.sound.rate;
  const std::int64_t maxSamples = maxSeconds * samplesPerSecond;
  // More than any frame of any machine yields.
  const std::int64_t frameSamples = samplesPerSecond / 40;
  const std::int64_t seconds = options.seconds < 0 ? -options.seconds : options.seconds;
  const std::int64_t targetSamples = options.loop ? seconds * samplesPerSecond : maxSamples;
  // A set length ends inside a frame when frames are not whole divisions of a second.
  const std::uint64_t length = options.loop ? static_cast<std::uint64_t>(targetSamples) : SoundRecorder::kUnlimited;
  // A symbolic link is followed: the file it leads to is replaced, the link kept.
  std::error_code ec;
  const std::filesystem::path destination = OutputDestination(target, ec);
  if (ec) return Failure(WavExportStatus::CannotCreate, kCannotCreateMessage);
  if (IsSpecialFile(destination)) return Failure(WavExportStatus::CannotCreate, kSpecialFileMessage);
  const std::filesystem::path temporary = UnusedNameBeside(destination);
  SoundRecorder recorder;
  if (!recorder.Start(emu, temporary, options.sound, length)) {
    std::filesystem::remove(temporary, ec);
    return CreateFailure(recorder.Error());
  }

  PassCounter counter{&recorder, options.positionStarted ? 1 : 0};
  const std::uint64_t longestPosition = static_cast<std::uint64_t>(options.positionSeconds * samplesPerSecond);
  emu.OnPatternStart = {&PassCounter::OnPatternStart, &counter};

  std::optional<WavExportResult> failure;
  ExportStop stopped = ExportStop::None;
  for (;;) {
    // After a failed write the byte count no longer grows, so neither end condition
    // below would ever be met: stop at once and report the failure.
    const std::uint64_t recorded = recorder.SamplesWritten();
    if (recorder.Failed()) break;
    if (options.loop) {
      if (recorded >= static_cast<std::uint64_t>(targetSamples)) break;
    } else if (counter.starts > layoutLength) {
      break;
    } else if (counter.starts == 0 && recorded >= static_cast<std::uint64_t>(kSecondsToFirstStart * samplesPerSecond)) {
      failure = Failure(WavExportStatus::NotPlaying, "The engine's player did not start the song.");
      break;
    } else if (longestPosition > 0 && counter.starts > 0 &&
               recorded - counter.lastStartSamples > longestPosition) {
      failure = Failure(WavExportStatus::TooLong,
                        "Song position " + std::to_string(counter.starts - 1) + " played for more than " +
                            std::to_string(options.positionSeconds) +
                            " seconds, longer than its pattern can last: the song would never come back to "
                            "its start.");
      break;
    } else if (recorded + frameSamples > static_cast<std::uint64_t>(maxSamples)) {
      failure = Failure(WavExportStatus::TooLong,
                        "The song did not come back to its start within the longest " + FileKind(options.sound) +
                            ".");
      break;
    }
    stopped = stop != nullptr ? stop->load() : ExportStop::None;
    if (stopped != ExportStop::None) break;
    emu.Run(true);
    if (progress) {
      if (options.loop) {
        progress(static_cast<std::int64_t>(recorder.SamplesWritten()), targetSamples);
      } else {
        progress(std::min(counter.starts, layoutLength), layoutLength);
      }
    }
  }

  const bool written = recorder.Finish();
  const std::uint64_t samples = recorder.SamplesWritten();

  const auto discard = [&](WavExportResult result) {
    std::filesystem::remove(temporary, ec);
    return result;
  };
  if (failure) return discard(*failure);
  // A request to discard that came while the last frame ran still wins.
  if (stop != nullptr && stop->load() == ExportStop::Discard) stopped = ExportStop::Discard;
  if (stopped == ExportStop::Discard) return discard({WavExportStatus::Discarded, 0, {}});
  if (!written) {
    return discard(WriteFailure(recorder.Error()));
  }
  std::filesystem::rename(temporary, destination, ec);
  if (ec) return discard(Failure(WavExportStatus::CannotCreate, kCannotCreateMessage));
  return {stopped == ExportStop::None ? WavExportStatus::Completed : WavExportStatus::Stopped,
          samples, {}};
}

}  // namespace trillix
