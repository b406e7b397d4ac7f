#pragma once
#include <atomic>
#include <filesystem>

#include "playback/WavExport.h"
#include "song/ChannelMute.h"

namespace trillix {

// The channels a song is split into, in the order their stems are written.
inline constexpr SongChannel kStemChannels[] = {SongChannel::Tone1, SongChannel::Tone2, SongChannel::Drums};

// Where the stem of `channel` goes for the output `target`: "OUT-1", "OUT-2" or "OUT-d"
// beside it, with the extension of `format`.
std::filesystem::path StemFile(const std::filesystem::path& target, SongChannel channel, SoundFormat format);

// Records one file per channel (tone 1, tone 2, drums), each from a copy of the song with
// the other two channels silenced: what the engine plays of that channel alone. Progress
// runs over the three recordings. All or nothing: when one fails or the export is
// stopped in any way, the stems already written are removed and the result is that
// recording's (Discarded for a stop).
WavExportResult ExportStems(const TSTSong& song, const std::filesystem::path& target, const WavExportOptions& options,
                            const WavExportProgress& progress = {}, const std::atomic<ExportStop>* stop = nullptr);

}  // namespace trillix
