#include "playback/StemExport.h"

#include <string>
#include <vector>

#include "song/STSong.h"

namespace trillix {

std::filesystem::path StemFile(const std::filesystem::path& target, SongChannel channel, SoundFormat format) {
  const std::string suffix = ChannelListText(ChannelSet{channel == SongChannel::Tone1, channel == SongChannel::Tone2,
                                                        channel == SongChannel::Drums});
  std::filesystem::path stem = target;
  stem.replace_extension();
  stem += "-" + suffix + "." + std::string(FactsOf(format).extension);
  return stem;
}

WavExportResult ExportStems(const TSTSong& song, const std::filesystem::path& target, const WavExportOptions& options,
                            const WavExportProgress& progress, const std::atomic<ExportStop>* stop) {
  constexpr std::int64_t kStems = std::size(kStemChannels);
  std::vector<std::filesystem::path> written;
  WavExportResult result;
  for (std::int64_t index = 0; index < kStems; ++index) {
    const SongChannel channel = kStemChannels[index];
    ChannelSet others{true, true, true};
    others.Set(channel, false);
    TSTSong alone = song;
    SilenceChannels(alone, others);
    const std::filesystem::path file = StemFile(target, channel, options.sound.format);
    const auto stemProgress = [&](std::int64_t done, std::int64_t maximum) {
      if (progress) progress(index * maximum + done, kStems * maximum);
    };
    result = ExportWav(alone, file, options, stemProgress, stop);
    // A stem stopped early keeps what it recorded; the set is incomplete all the same.
    if (result.status == WavExportStatus::Stopped) {
      written.push_back(file);
      result = {WavExportStatus::Discarded, 0, {}};
    }
    if (result.status != WavExportStatus::Completed) break;
    written.push_back(file);
  }
  if (result.status != WavExportStatus::Completed) {
    std::error_code ec;
    for (const auto& file : written) std::filesystem::remove(file, ec);
  }
  return result;
}

}  // namespace trillix
