#pragma once
#include <optional>
#include <string>

namespace trillix {

class TSTSong;
struct TPattern;

// Why a song or a pattern cannot be played, or nothing when it can. A song needs a
// layout, and rows somewhere in the part it keeps repeating: a player steps through
// patterns of length 0 without a pause, so a loop of nothing but those would fire
// position after position without ever sounding (or letting time pass for the listener).
// The song must also be one its engine's player takes, with data that fits in memory
// beside the player, as a compile requires.
std::optional<std::string> SongPlaybackProblem(const TSTSong& song);
std::optional<std::string> PatternPlaybackProblem(const TPattern& pattern);
// Why playing cannot start at song position `position`, row `row` (both from 0, as the
// grids show them): the layout or the pattern there is shorter.
std::optional<std::string> StartPlaceProblem(const TSTSong& song, int position, int row);

}  // namespace trillix
