#pragma once
// Mute and solo by channel, for listening only: the Play menu's items and keys, and
// clicks on the pattern grid's channel headers (a click mutes or unmutes, Ctrl+click
// solos), which carry the marks. What is silenced goes to the playback and the row
// previews; the song, its history and the compiled program never see it.

#include <QObject>

#include "song/ChannelMute.h"

namespace trillix::ui {

class TGridView;
class TPatternGridModel;
class TPatternPanel;
class TPlaybackControl;
struct TMainActions;

class TChannelMutes : public QObject {
 public:
  TChannelMutes(const TMainActions& actions, TGridView& grid, TPatternGridModel& model, TPlaybackControl& playback,
                TPatternPanel& pattern, QObject* parent);

  void SetMuted(SongChannel channel, bool on);
  void SetSoloed(SongChannel channel, bool on);

 private:
  void OnHeaderClicked(int section);
  void Apply();

  const TMainActions& actions_;
  TPatternGridModel& model_;
  TPlaybackControl& playback_;
  TPatternPanel& pattern_;
  ChannelSet muted_;
  ChannelSet soloed_;
};

}  // namespace trillix::ui
