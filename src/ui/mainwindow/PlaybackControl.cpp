#include "ui/mainwindow/PlaybackControl.h"

#include "playback/AudioOutput.h"
#include "playback/PlayerThread.h"
#include "song/STSong.h"
#include "ui/app/RegSettings.h"

namespace trillix::ui {

TPlaybackControl::TPlaybackControl(AudioOutput& device, const TSTSong& song, QObject* parent)
    : QObject(parent), device_(device), song_(song) {}

TPlaybackControl::~TPlaybackControl() { Stop(); }

void TPlaybackControl::StartSong(int engine, int startPosition) {
  Stop();
  engine_ = engine;
  const unsigned generation = follower_.StartSong(startPosition);
  PlayerSettings settings;
  settings.engineIndex = engine;
  settings.song = &song_;
  settings.startPosition = startPosition;
  Launch(settings, generation);
}

void TPlaybackControl::StartPattern(int engine, int pattern) {
  Stop();
  engine_ = engine;
  pattern_ = pattern;
  const unsigned generation = follower_.StartPattern();
  PlayerSettings settings;
  settings.engineIndex = engine;
  settings.song = &song_;
  settings.patternMode = true;
  settings.pattern = pattern;
  Launch(settings, generation);
}

void TPlaybackControl::Launch(PlayerSettings settings, unsigned generation) {
  settings.timing = TRegSettings().PlaybackTiming();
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
