#pragma once
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "machine/MachineTiming.h"
#include "playback/SoundRecorder.h"

namespace trillix {

class TSTSong;
class TSpecEmu;

struct WavExportOptions {
  // false: one pass through the song, ending where the song comes back to its loop start.
  // true: `seconds` seconds (the absolute value), looping the song as often as needed.
  bool loop = false;
  std::int64_t seconds = 0;
  // One pass: the longest one song position can last, in seconds (0: no limit but the
  // WAV file's). A position that goes on longer shows a player that will never come
  // back to the start, and ends the export before it writes gigabytes.
  std::int64_t positionSeconds = 0;
  // The machine's timing model; front ends pass the user's choice (48K by default).
  MachineTiming timing = MachineTiming::Ideal;
  // ExportWav: where the recording starts, the song position and its row (from 0). One
  // pass then ends with the song's last position.
  int startPosition = 0;
  int startRow = 0;
  // RecordWav: the player has already started its first position (it was run up to a
  // row inside it), so that start is counted as made.
  bool positionStarted = false;
  // The file's format and sample rate (the classic 8-bit WAV unless chosen).
  SoundFileSettings sound{};
};

// How a running export is asked to end early. KeepRecorded ends it after the current
// frame with a valid file holding what was recorded so far; Discard leaves no file.
enum class ExportStop : int { None, KeepRecorded, Discard };

enum class WavExportStatus {
  Completed,      // the whole requested length was written
  Stopped,        // stopped early on request; the file holds what was recorded
  Discarded,      // stopped early on request; no file was written
  CannotCreate,   // the output file could not be created or put in place
  TooLong,        // the length does not fit in a WAV file
  NotPlaying,     // nothing to play, or (one pass) the player never started the song
  WriteFailed,    // writing the file failed (a full disk, for instance)
};

struct WavExportResult {
  WavExportStatus status = WavExportStatus::Completed;
  std::uint64_t samples = 0;    // samples in the written file
  std::string message;          // what to tell the user when the export failed
};

// Called after every emulated frame with the progress so far and its maximum: song
// positions started in one-pass mode, samples recorded in looping mode.
using WavExportProgress = std::function<void(std::int64_t done, std::int64_t maximum)>;

// The number typed as the length in seconds: an optionally signed decimal integer,
// surrounding blanks allowed; 0 for anything else, including numbers out of range.
std::int64_t ParseWavSeconds(std::string_view text);

// Runs an emulator that is loaded and set to start, unpaced, recording its frames into a
// sound file of the options' format and rate (SoundRecorder); a format that cannot be
// written at that rate is refused with the reason. `layoutLength` is the number of song positions
// a one-pass recording covers. The file is written under a temporary name beside
// `target` and renamed into place when done, so `target` never holds a half-written file.
// Takes over the emulator's OnPatternStart event.
WavExportResult RecordWav(TSpecEmu& emu, std::int64_t layoutLength, const std::filesystem::path& target,
                          const WavExportOptions& options, const WavExportProgress& progress = {},
                          const std::atomic<ExportStop>* stop = nullptr);

// Records the song from its start position and row (the first position by default)
// through the emulator of its engine, as RecordWav does; a song that cannot be played
// (SongPlaybackProblem) writes nothing, nor does a start the song does not have.
WavExportResult ExportWav(const TSTSong& song, const std::filesystem::path& target,
                          const WavExportOptions& options, const WavExportProgress& progress = {},
                          const std::atomic<ExportStop>* stop = nullptr);

}  // namespace trillix
