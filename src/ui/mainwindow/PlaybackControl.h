#pragma once
// Starts and stops the player thread and follows it: the player's notifications arrive
// here on the user-interface thread, pass through TPlayFollower, and come out as the
// layout position and pattern row the window should show.

#include <QObject>
#include <QTimer>
#include <memory>

#include "playback/RowSnapshots.h"
#include "song/ChannelMute.h"
#include "ui/mainwindow/PlayFollower.h"

namespace trillix {
class AudioOutput;
class TPlayerThread;
class TSTSong;
struct PlayerSettings;
}  // namespace trillix

namespace trillix::ui {

class TPlaybackControl : public QObject {
  Q_OBJECT

 public:
  TPlaybackControl(AudioOutput& device, const TSTSong& song, QObject* parent = nullptr);
  ~TPlaybackControl() override;

  // Both stop what plays first. The song is read while starting; the caller has checked
  // that there is something to play, and that `startRow` (from 0) is in the pattern.
  void StartSong(int engine, int startPosition, int startRow = 0);
  void StartPattern(int engine, int pattern, int startRow = 0);
  // The song was edited: what plays goes on with the edited song from its next row
  // start. The caller has checked that the edited song can be played.
  void SongEdited();
  // Pattern playback repeats until stopped instead of ending after one pass; a change
  // applies to the pattern playing too.
  void SetLoopPattern(bool loop);
  bool LoopPattern() const { return loopPattern_; }
  // The channels muted and soloed: silent in what plays from the next row on, and in
  // HeardSong().
  void SetChannels(const ChannelSet& muted, const ChannelSet& soloed);
  const ChannelSet& Muted() const { return muted_; }
  const ChannelSet& Soloed() const { return soloed_; }
  ChannelSet Silenced() const { return SilencedChannels(muted_, soloed_); }
  // Ends playback at once; `finished` follows once the thread is gone.
  void Stop();
  // The places a start inside a pattern would use next: `pattern` alone and layout
  // `position` in the song, in `engine`. Their players' states at row starts are kept in
  // the background, so that such a start (or an edit heard while playing there) runs
  // silently only from the nearest row kept. Calls in one pass of the event loop count once.
  void KeepRowStarts(int engine, int pattern, int position);
  const TRowSnapshots& RowStarts() const { return snapshots_; }

  bool Stopped() const { return stopped_; }
  int PlayRow() const { return follower_.PlayRow(); }
  int SongPosition() const { return follower_.SongPosition(); }
  bool PlayingPattern() const { return follower_.PatternMode(); }
  int PlayedPattern() const { return pattern_; }  // the pattern of pattern playback
  // How long the current (or last) playback has been heard, by the sound device's clock.
  double ElapsedSeconds() const;

 signals:
  // Song mode: the layout position now playing.
  void positionStarted(int layoutPosition);
  // The pattern row (1-based) the display moves to.
  void playRowChanged(int row);
  // The player of the latest playback has ended.
  void finished();

 private:
  void Launch(PlayerSettings settings, unsigned generation);
  // A copy of the song with the silenced channels emptied.
  std::shared_ptr<TSTSong> HeardSong() const;
  void OnPositionStarted(unsigned generation);
  void OnTick(unsigned generation);
  void OnFinished(unsigned generation);

  AudioOutput& device_;
  const TSTSong& song_;
  TRowSnapshots snapshots_;  // outlives the player, which reads it
  QTimer keepRowStarts_;     // gathers the calls of one pass of the event loop
  WarmRequest rowStartsWanted_;
  std::unique_ptr<TPlayerThread> player_;
  TPlayFollower follower_;
  bool stopped_ = true;
  int engine_ = 0;
  int pattern_ = 0;  // the pattern played in pattern mode
  bool loopPattern_ = false;
  ChannelSet muted_;
  ChannelSet soloed_;
};

}  // namespace trillix::ui
