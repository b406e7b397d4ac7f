#include "playback/WavExport.h"

#include "machine/Machine48K.h"
#include "playback/EngineLoading.h"
#include "playback/PlayableSong.h"
#include "song/STSong.h"

namespace trillix {

WavExportResult ExportWav(const TSTSong& song, const std::filesystem::path& target,
                          const WavExportOptions& options, const WavExportProgress& progress,
                          const std::atomic<ExportStop>* stop) {
  if (auto problem = SongPlaybackProblem(song)) return {WavExportStatus::NotPlaying, 0, std::move(*problem)};
  TSpecEmu emu;
  emu.SetTiming(options.timing);
  LoadEngineImage(emu, song.EngineIndex());
  LoadSong(emu, song, 0);
  return RecordWav(emu, song.LayoutLength, target, options, progress, stop);
}

}  // namespace trillix
