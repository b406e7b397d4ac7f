#pragma once
// Muting and soloing the three channels (tone 1, tone 2, drums) for listening. A beeper
// engine's channels share one CPU, so a muted channel is not removed from the mix: the
// song is played with that channel emptied (rests, no drums, no effects), which is
// exactly what the engine plays without it. Nothing here touches the song being edited.

#include <optional>
#include <string>
#include <string_view>

#include "song/STSong.h"

namespace trillix {

enum class SongChannel { Tone1, Tone2, Drums };

// One flag per channel; used both for the channels muted and for those soloed.
struct ChannelSet {
  bool Tone1 = false;
  bool Tone2 = false;
  bool Drums = false;

  bool Any() const { return Tone1 || Tone2 || Drums; }
  bool Has(SongChannel channel) const;
  void Set(SongChannel channel, bool on);
  friend bool operator==(const ChannelSet&, const ChannelSet&) = default;
};

// The channels that go silent: every muted one, and when any channel is soloed, every
// channel not soloed.
ChannelSet SilencedChannels(const ChannelSet& muted, const ChannelSet& soloed);

// A channel list as the command line takes it: "1", "2" and "d" separated by commas,
// e.g. "1,d". Empty, unknown or repeated names give nullopt.
std::optional<ChannelSet> ParseChannelList(std::string_view list);
// "1,d" for a set: the form ParseChannelList reads.
std::string ChannelListText(const ChannelSet& channels);

// Empties the silenced channels in every pattern: every note becomes a rest (empty cells
// stay empty, so the song data keeps its size), drums are removed, and the channel's
// Savage effects are cleared. The aux columns stay: they only qualify notes.
void SilenceChannels(TSTSong& song, const ChannelSet& silenced);
// The same for one pattern and its effect columns (a row preview's pattern).
void SilenceChannels(TPattern& pattern, TSvgPatternFx& fx, const ChannelSet& silenced);

}  // namespace trillix
