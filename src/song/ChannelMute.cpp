#include "song/ChannelMute.h"

#include <array>
#include <utility>

namespace trillix {

namespace {

constexpr std::array<std::pair<SongChannel, std::string_view>, 3> kChannelNames{{
    {SongChannel::Tone1, "1"},
    {SongChannel::Tone2, "2"},
    {SongChannel::Drums, "d"},
}};

// Every note becomes a rest and empty cells stay empty, so the channel's data keeps its
// shape (and its size) while nothing of it sounds.
void SilenceTone(RowColumn<std::uint8_t>& notes, RowColumn<std::uint16_t>* const (&effects)[4],
                 RowColumn<std::uint8_t>& warp) {
  for (std::uint8_t& note : notes.Items) {
    if (note != kNoteEmpty) note = kNoteRest;
  }
  for (RowColumn<std::uint16_t>* column : effects) column->Fill(kSvgFxEmpty);
  warp.Fill(kSvgWarpOff);
}

}  // namespace

bool ChannelSet::Has(SongChannel channel) const {
  switch (channel) {
    case SongChannel::Tone1: return Tone1;
    case SongChannel::Tone2: return Tone2;
    case SongChannel::Drums: return Drums;
  }
  return false;
}

void ChannelSet::Set(SongChannel channel, bool on) {
  switch (channel) {
    case SongChannel::Tone1: Tone1 = on; break;
    case SongChannel::Tone2: Tone2 = on; break;
    case SongChannel::Drums: Drums = on; break;
  }
}

ChannelSet SilencedChannels(const ChannelSet& muted, const ChannelSet& soloed) {
  if (!soloed.Any()) return muted;
  return {muted.Tone1 || !soloed.Tone1, muted.Tone2 || !soloed.Tone2, muted.Drums || !soloed.Drums};
}

std::optional<ChannelSet> ParseChannelList(std::string_view list) {
  ChannelSet channels;
  bool any = false;
  while (true) {
    const std::size_t comma = list.find(',');
    const std::string_view name = list.substr(0, comma);
    bool known = false;
    for (const auto& [channel, channelName] : kChannelNames) {
      if (name != channelName && !(channel == SongChannel::Drums && name == "D")) continue;
      if (channels.Has(channel)) return std::nullopt;
      channels.Set(channel, true);
      known = any = true;
    }
    if (!known) return std::nullopt;
    if (comma == std::string_view::npos) break;
    list.remove_prefix(comma + 1);
  }
  if (!any) return std::nullopt;
  return channels;
}

std::string ChannelListText(const ChannelSet& channels) {
  std::string text;
  for (const auto& [channel, name] : kChannelNames) {
    if (!channels.Has(channel)) continue;
    if (!text.empty()) text += ',';
    text += name;
  }
  return text;
}

void SilenceChannels(TSTSong& song, const ChannelSet& silenced) {
  if (!silenced.Any()) return;
  for (int number = 0; number < kPatternSlots; ++number) SilenceChannels(song.Patterns[number], song.SvgFx[number], silenced);
}

void SilenceChannels(TPattern& pattern, TSvgPatternFx& fx, const ChannelSet& silenced) {
  if (silenced.Tone1) {
    RowColumn<std::uint16_t>* const effects[4] = {&fx.Glis1, &fx.Skew1, &fx.SkewXor1, &fx.Orn1};
    SilenceTone(pattern.Chan1, effects, fx.Warp1);
  }
  if (silenced.Tone2) {
    RowColumn<std::uint16_t>* const effects[4] = {&fx.Glis2, &fx.Skew2, &fx.SkewXor2, &fx.Orn2};
    SilenceTone(pattern.Chan2, effects, fx.Warp2);
  }
  if (silenced.Drums) pattern.Drum.Fill(kDrumNone);
}

}  // namespace trillix
