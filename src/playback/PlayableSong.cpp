#include "playback/PlayableSong.h"

#include "engines/EngineImages.h"
#include "engines/EngineRegistry.h"
#include "engines/SongDataImage.h"
#include "song/STSong.h"

namespace trillix {

std::optional<std::string> SongPlaybackProblem(const TSTSong& song) {
  if (song.LayoutLength <= 0) return "The song contains no patterns. There is nothing to play.";
  if (!song.LoopHasRows()) {
    return "Every pattern from the loop start to the end of the song has no rows. There is nothing to play.";
  }
  const TEngine* engine = EngineForImage(song.EngineIndex());
  const BuiltEngineImage* image = PlaybackImage(song.EngineIndex());
  if (engine == nullptr || image == nullptr) return std::nullopt;
  if (auto problem = engine->SongProblem(song, kPlaybackEngineOptions)) return problem;
  return PlaybackDataProblem(*engine, song, image->labels);
}

std::optional<std::string> PatternPlaybackProblem(const TPattern& pattern) {
  if (pattern.Length <= 0) return "The pattern has no rows. There is nothing to play.";
  return std::nullopt;
}

std::optional<std::string> StartPlaceProblem(const TSTSong& song, int position, int row) {
  if (position < 0 || position >= song.LayoutLength) {
    return "The song has no position " + std::to_string(position) + "; its positions are 0 to " +
           std::to_string(song.LayoutLength - 1) + ".";
  }
  const int number = song.Layout[static_cast<std::size_t>(position)];
  const int rows = number <= kMaxPatternNumber ? song.Patterns[static_cast<std::size_t>(number)].Length : 0;
  const std::string where = "Pattern " + std::to_string(number) + " at position " + std::to_string(position);
  if (rows <= 0) return where + " has no rows.";
  if (row < 0 || row >= rows) {
    return where + " has no row " +
           std::to_string(row) + "; its rows are 0 to " + std::to_string(rows - 1) + ".";
  }
  return std::nullopt;
}

}  // namespace trillix
