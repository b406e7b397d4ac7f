#include "playback/WavExport.h"

#include <algorithm>

#include "machine/Machine48K.h"
#include "playback/EngineLoading.h"
#include "playback/PlayFromRow.h"
#include "playback/PlayableSong.h"
#include "song/STSong.h"

namespace trillix {

namespace {

// The longest any position of the layout can last: its longest pattern's rows, and one
// more for a player's start-up.
std::int64_t LongestPositionSeconds(const TSTSong& song) {
  std::int64_t rows = 0;
  for (int position = 0; position < song.LayoutLength; ++position)
    rows = std::max<std::int64_t>(rows, song.Patterns[song.Layout[static_cast<std::size_t>(position)]].Length);
  return (rows + 1) * std::int64_t{kLongestRowSeconds};
}

}  // namespace

WavExportResult ExportWav(const TSTSong& song, const std::filesystem::path& target,
                          const WavExportOptions& options, const WavExportProgress& progress,
                          const std::atomic<ExportStop>* stop) {
  if (auto problem = SongPlaybackProblem(song)) return {WavExportStatus::NotPlaying, 0, std::move(*problem)};
  if (auto problem = StartPlaceProblem(song, options.startPosition, options.startRow)) {
    return {WavExportStatus::NotPlaying, 0, std::move(*problem)};
  }
  TSpecEmu emu;
  emu.SetTiming(options.timing);
  LoadEngineImage(emu, song.EngineIndex());
  LoadSong(emu, song, options.startPosition);
  WavExportOptions bounded = options;
  bounded.positionSeconds = LongestPositionSeconds(song);
  if (options.startRow > 0) {
    const TPattern& pattern = song.Patterns[song.Layout[static_cast<std::size_t>(options.startPosition)]];
    const auto countdown = RunSilentlyToTick(emu, TicksToRow(song.EngineIndex(), pattern, options.startRow));
    if (!countdown) return {WavExportStatus::NotPlaying, 0, "The engine's player did not reach the start row."};
    AlignFrame(emu, *countdown, emu.FrameLength());
    bounded.positionStarted = true;
  }
  return RecordWav(emu, song.LayoutLength - options.startPosition, target, bounded, progress, stop);
}

}  // namespace trillix
