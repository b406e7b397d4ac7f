#include "playback/WavExport.h"

#include <charconv>
#include <optional>
#include <random>

#include "machine/Machine48K.h"

namespace trillix {

namespace {

constexpr std::int64_t kSamplesPerSecond = 44100;
constexpr std::int64_t kMaxWavDataBytes = kMaxWavSeconds * kSamplesPerSecond;
// A player starts its first song position at once; one that has not after this long
// is not playing the song, and a one-pass recording of it would never end.
constexpr std::int64_t kSecondsToFirstStart = 10;

constexpr const char* kCannotCreateMessage =
    "Unable to create output file. The file may be in use, or the target directory may be read only.";

WavExportResult Failure(WavExportStatus status, std::string message) {
  return {status, 0, std::move(message)};
}

// A name beside the target that no existing file has.
std::filesystem::path TemporaryNameFor(const std::filesystem::path& target) {
  std::random_device random;
  for (;;) {
    std::filesystem::path candidate = target;
    candidate += ".part" + std::to_string(random() % 1000000);
    std::error_code ec;
    if (!std::filesystem::exists(candidate, ec)) return candidate;
  }
}

// Counts song positions started; a one-pass export ends at the start after the last.
struct PassCounter {
  std::int64_t starts = 0;
  static void OnPatternStart(void* self) { ++static_cast<PassCounter*>(self)->starts; }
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
  if (options.loop && (options.seconds > kMaxWavSeconds || options.seconds < -kMaxWavSeconds)) {
    return Failure(WavExportStatus::TooLong, "A WAV file can hold at most " +
                                                 std::to_string(kMaxWavSeconds) + " seconds.");
  }

  const std::int64_t seconds = options.seconds < 0 ? -options.seconds : options.seconds;
  const std::int64_t targetBytes = options.loop ? seconds * kSamplesPerSecond : kMaxWavDataBytes;
  // A set length ends inside a frame when frames are not whole divisions of a second.
  const std::uint32_t length = options.loop ? static_cast<std::uint32_t>(targetBytes) : WavCapture::kUnlimited;
  const std::filesystem::path temporary = TemporaryNameFor(target);
  if (!emu.StartWavCapture(temporary.string(), length)) {
    return Failure(WavExportStatus::CannotCreate, kCannotCreateMessage);
  }

  PassCounter counter;
  emu.OnPatternStart = {&PassCounter::OnPatternStart, &counter};

  std::optional<WavExportResult> failure;
  ExportStop stopped = ExportStop::None;
  for (;;) {
    // After a failed write the byte count no longer grows, so neither end condition
    // below would ever be met: stop at once and report the failure.
    if (emu.WavCaptureFailed()) break;
    if (options.loop) {
      if (emu.WavBytesWritten() >= targetBytes) break;
    } else if (counter.starts > layoutLength) {
      break;
    } else if (counter.starts == 0 && emu.WavBytesWritten() >= kSecondsToFirstStart * kSamplesPerSecond) {
      failure = Failure(WavExportStatus::NotPlaying, "The engine's player did not start the song.");
      break;
    } else if (emu.WavBytesWritten() + kSamplesPerFrame > static_cast<std::uint64_t>(kMaxWavDataBytes)) {
      failure = Failure(WavExportStatus::TooLong,
                        "The song did not come back to its start within the longest WAV file.");
      break;
    }
    stopped = stop != nullptr ? stop->load() : ExportStop::None;
    if (stopped != ExportStop::None) break;
    emu.Run(true);
    if (progress) {
      if (options.loop) {
        progress(emu.WavBytesWritten(), targetBytes);
      } else {
        progress(std::min(counter.starts, layoutLength), layoutLength);
      }
    }
  }

  const std::uint32_t dataBytes = emu.WavBytesWritten();
  const bool written = emu.FinishWavCapture();

  std::error_code ec;
  const auto discard = [&](WavExportResult result) {
    std::filesystem::remove(temporary, ec);
    return result;
  };
  if (failure) return discard(*failure);
  if (stopped == ExportStop::Discard) return discard({WavExportStatus::Discarded, 0, {}});
  if (!written) {
    return discard(Failure(WavExportStatus::WriteFailed, "Error writing the WAV file. The disk may be full."));
  }
  std::filesystem::rename(temporary, target, ec);
  if (ec) return discard(Failure(WavExportStatus::CannotCreate, kCannotCreateMessage));
  return {stopped == ExportStop::None ? WavExportStatus::Completed : WavExportStatus::Stopped,
          dataBytes, {}};
}

}  // namespace trillix
