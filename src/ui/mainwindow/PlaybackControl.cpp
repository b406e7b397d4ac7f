#include "ui/mainwindow/PlaybackControl.h"

#include "playback/AudioOutput.h"
#include "playback/PlayFromRow.h"
#include "playback/PlayerThread.h"
#include "song/STSong.h"
#include "ui/app/RegSettings.h"

namespace trillix::ui {

TPlaybackControl::TPlaybackControl(AudioOutput& device, const TSTSong& song, QObject* parent)
    : QObject(parent), device_(device), song_(song) {
  keepRowStarts_.setSingleShot(true);
  keepRowStarts_.setInterval(0);
  connect(&keepRowStarts_, &QTimer::timeout, this, [this] {
    WarmRequest request = rowStartsWanted_;
    request.song = HeardSong();
    request.timing = TRegSettings().PlaybackTiming();
    snapshots_.Prod(std::move(request));
  });
}

TPlaybackControl::~TPlaybackControl() { Stop(); }

void TPlaybackControl::StartSong(int engine, int startPosition, int startRow) {
  Stop();
  engine_ = engine;
  const TPattern& pattern = song_.Patterns[song_.Layout[static_cast<std::size_t>(startPosition)]];
  const unsigned generation = follower_.StartSong(startPosition, startRow, TicksToRow(engine, pattern, startRow));
  PlayerSettings settings;
  settings.engineIndex = engine;
  settings.startPosition = startPosition;
  settings.startRow = startRow;
  Launch(settings, generation);
  // Started inside the pattern: its position start came while the player ran up to the row.
  if (startRow > 0) emit positionStarted(startPosition);
}

void TPlaybackControl::StartPattern(int engine, int pattern, int startRow) {
  Stop();
  engine_ = engine;
  pattern_ = pattern;
  const unsigned generation = follower_.StartPattern(
      startRow, TicksToRow(engine, song_.Patterns[static_cast<std::size_t>(pattern)], startRow), loopPattern_);
  PlayerSettings settings;
  settings.engineIndex = engine;
  settings.patternMode = true;
  settings.pattern = pattern;
  settings.startRow = startRow;
  settings.loopPattern = loopPattern_;
  Launch(settings, generation);
}

std::shared_ptr<TSTSong> TPlaybackControl::HeardSong() const {
  auto heard = std::make_shared<TSTSong>(song_);
  SilenceChannels(*heard, Silenced());
  return heard;
}

void TPlaybackControl::SongEdited() {
  if (player_ && !stopped_) player_->SwitchSong(HeardSong());
}

void TPlaybackControl::SetLoopPattern(bool loop) {
  loopPattern_ = loop;
  follower_.SetLoop(loop);
  if (player_) player_->SetLoopPattern(loop);
}

void TPlaybackControl::SetChannels(const ChannelSet& muted, const ChannelSet& soloed) {
  muted_ = muted;
  soloed_ = soloed;
  SongEdited();
  // What is heard changed: the row starts kept are kept again for it.
  if (rowStartsWanted_.pattern >= 0 || rowStartsWanted_.position >= 0) keepRowStarts_.start();
}

void TPlaybackControl::KeepRowStarts(int engine, int pattern, int position) {
  rowStartsWanted_.engineIndex = engine;
  rowStartsWanted_.pattern = pattern;
  rowStartsWanted_.position = position;
  keepRowStarts_.start();
}

void TPlaybackControl::Launch(PlayerSettings settings, unsigned generation) {
  settings.timing = TRegSettings().PlaybackTiming();
  settings.snapshots = &snapshots_;
  const std::shared_ptr<TSTSong> heard = HeardSong();
  settings.song = heard.get();
  // The callbacks come from the player's thread; each is handed to this thread's event
  // loop with the generation of the playback it belongs to.
  PlayerCallbacks callbacks;
  callbacks.positionStarted = [this, generation] {
    QMetaObject::invokeMethod(this, [this, generation] { OnPositionStarted(generation); },
                              Qt::QueuedConnection);
  };
  callbacks.tick = [this, generation] {
    QMetaObject::invokeMethod(this, [this, generation] { OnTick(generation); }, Qt::QueuedConnection);
  };
  callbacks.finished = [this, generation] {
    QMetaObject::invokeMethod(this, [this, generation] { OnFinished(generation); },
                              Qt::QueuedConnection);
  };
  player_ = std::make_unique<TPlayerThread>(device_, settings, std::move(callbacks));
  stopped_ = false;
  player_->Start();
}

void TPlaybackControl::Stop() {
  stopped_ = true;
  if (player_) {
    player_->Stop();
    player_.reset();
  }
}

double TPlaybackControl::ElapsedSeconds() const {
  const int rate = device_.BandLimitedRate();
  return player_ ? static_cast<double>(player_->SamplesPlayed()) / (rate != 0 ? rate : AudioOutput::kSampleRate) : 0.0;
}

void TPlaybackControl::OnPositionStarted(unsigned generation) {
  // Notifications still queued when playback was stopped no longer move the display.
  if (stopped_ || !follower_.IsCurrent(generation)) return;
  const TPositionStep step = follower_.PositionStarted(song_);
  if (step.StopPlayback) Stop();
  if (step.LayoutPosition >= 0) emit positionStarted(step.LayoutPosition);
  emit playRowChanged(follower_.PlayRow());
}

void TPlaybackControl::OnTick(unsigned generation) {
  if (stopped_ || !follower_.IsCurrent(generation)) return;
  int shown = pattern_;
  if (!follower_.PatternMode()) {
    const int position = follower_.SongPosition();
    if (position < 0 || position >= kLayoutSlots) return;
    shown = song_.Layout[static_cast<std::size_t>(position)];
    if (shown > kMaxPatternNumber) return;
  }
  if (follower_.Tick(engine_, song_.Patterns[static_cast<std::size_t>(shown)])) {
    emit playRowChanged(follower_.PlayRow());
  }
}

void TPlaybackControl::OnFinished(unsigned generation) {
  // A player stopped before the latest playback began must not disturb it.
  if (follower_.IsCurrent(generation)) emit finished();
}

}  // namespace trillix::ui
