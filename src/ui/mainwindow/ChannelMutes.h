#pragma once
// Mute and solo by channel, for listening only: the Play menu's items and keys, and the
// marks in the pattern grid's captions (a click mutes or unmutes, Ctrl+click solos or
// ends the solo), drawn as "M" on red and "S" on amber, an empty square otherwise. What
// is silenced goes to the playback and the row previews; the song, its history and the
// compiled program never see it.

#include <QObject>

class QPainter;
class QRect;

#include "song/ChannelMute.h"

namespace trillix::ui {

class TPatternGridModel;
class TPatternHeader;
class TPatternPanel;
class TPlaybackControl;
struct TMainActions;

class TChannelMutes : public QObject {
 public:
  TChannelMutes(const TMainActions& actions, TPatternHeader& captions, const TPatternGridModel& model,
                TPlaybackControl& playback, TPatternPanel& pattern, QObject* parent);

  void SetMuted(SongChannel channel, bool on);
  void SetSoloed(SongChannel channel, bool on);

 private:
  void OnMarkClicked(int section);
  void PaintMark(QPainter& painter, const QRect& area, int section) const;
  void Apply();

  const TMainActions& actions_;
  TPatternHeader& captions_;
  const TPatternGridModel& model_;
  TPlaybackControl& playback_;
  TPatternPanel& pattern_;
  ChannelSet muted_;
  ChannelSet soloed_;
};

}  // namespace trillix::ui
