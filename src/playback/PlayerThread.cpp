#include "playback/PlayerThread.h"

#include <algorithm>

#include "engines/EngineRegistry.h"
#include "machine/Machine48K.h"
#include "playback/AudioOutput.h"
#include "playback/PlayFromRow.h"
#include "song/STSong.h"

namespace trillix {

namespace {

// A switch inside a position runs the edited song silently from the position's start,
// on this thread, while the output plays what is queued (its lead, 80 ms). Past this
// many frames (8 s of music, some 30 ms to run) the switch waits for the next position
// start instead, so that the music never stops for it.
constexpr int kLongestCatchUpFrames = 400;

}  // namespace

TPlayerThread::TPlayerThread(AudioOutput& device, std::unique_ptr<TSpecEmu> loaded,
                             const PlayerSettings& settings, PlayerCallbacks callbacks)
    : device_(device), settings_(settings), callbacks_(std::move(callbacks)), emu_(std::move(loaded)) {
  settings_.song = nullptr;  // a loaded emulator plays without a song of the thread's
  loopPattern_ = settings_.loopPattern;
  Attach(*emu_, settings_.volume);
}

void TPlayerThread::Attach(TSpecEmu& emu, int volume) {
  emu.OnPatternStart = {[](void* self) { static_cast<TPlayerThread*>(self)->OnPatternStart(); }, this};
  emu.OnTick = {[](void* self) { static_cast<TPlayerThread*>(self)->OnTick(); }, this};
  emu.SetVolume(volume);
  emu.SetTiming(settings_.timing);
  // The device's stream decides what is heard: the band-limited output at its rate, or
  // the classic sampler.
  if (const int rate = device_.BandLimitedRate(); rate != 0)
    emu.SetBandLimitedOutput(rate, [this](std::span<const float> samples) { EndOfFrame(samples); });
  else
    emu.SetFrameSink([this](FrameSamples samples) { EndOfFrame(samples); });
}

TPlayerThread::~TPlayerThread() { Stop(); }

void TPlayerThread::Start() {
  if (started_ || stopRequested_) return;
  started_ = true;
  running_ = true;
  thread_ = std::thread(&TPlayerThread::Body, this);
}

void TPlayerThread::Stop() {
  stopRequested_ = true;
  // From inside a callback the request is all that can be done: the thread ends itself.
  if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id()) thread_.join();
}

bool TPlayerThread::IsRunning() const { return running_; }

std::uint64_t TPlayerThread::SamplesPlayed() const { return samplesPlayed_; }

void TPlayerThread::SwitchSong(std::shared_ptr<const TSTSong> edited) {
  if (!playsSong_ || !edited) return;
  const std::lock_guard lock(switchMutex_);
  edited_ = std::move(edited);
}

int TPlayerThread::SongSwitches() const { return switches_; }

void TPlayerThread::SetLoopPattern(bool loop) { loopPattern_ = loop; }

void TPlayerThread::Body() {
  if (settings_.skipStartWait) RunFirstFrame();
  while (!stopRequested_) {
    rowStart_.reset();
    emu_->Run(true);
    ++framesInPosition_;
    if (rowStart_) SwitchAtRowStart();
  }
  const std::uint64_t end = device_.Clear();
  if (queuedAny_) samplesPlayed_ = end - firstSample_;
  emu_.reset();
  running_ = false;
  if (callbacks_.finished) callbacks_.finished();
}

void TPlayerThread::RunFirstFrame() {
  // Instruction by instruction until the player halts: only an interrupt wakes it, so it
  // then waits out the frame. The emulation is the same as a whole-frame run.
  const Z80Registers& regs = emu_->Regs();
  while (!regs.halted && regs.countdown > 0) emu_->Run(false);
  inStartWait_ = regs.halted;
  emu_->Run(true);
  inStartWait_ = false;
}

void TPlayerThread::OnPatternStart() {
  // In pattern mode the second start means the pattern has come round again: it goes
  // on silently until the owner stops the thread, unless it loops.
  if (settings_.patternMode && patternStarts_ > 0) emu_->SetVolume(loopPattern_ ? settings_.volume : 0);
  ++patternStarts_;
  if (song_) {
    if (position_ < 0 || settings_.patternMode) {
      position_ = settings_.patternMode ? 0 : settings_.startPosition;
    } else if (++position_ >= song_->LayoutLength) {
      position_ = song_->PlayedLoopStart();
    }
    ticks_ = 0;
    framesInPosition_ = 0;
    NoteRowStart(0);
  }
  QueueEvent(true);
}

void TPlayerThread::OnTick() {
  if (song_ && position_ >= 0) {
    ++ticks_;
    const int ticksPerRow = std::max(1, SongEngineAt(settings_.engineIndex).TicksPerRow(PlayingPattern().Tempo));
    if (ticks_ % ticksPerRow == 0) NoteRowStart(ticks_ / ticksPerRow);
  }
  QueueEvent(false);
}

const TPattern& TPlayerThread::PlayingPattern() const {
  const int number = settings_.patternMode ? settings_.pattern : song_->Layout[static_cast<std::size_t>(position_)];
  return song_->Patterns[static_cast<std::size_t>(std::clamp(number, 0, kMaxPatternNumber))];
}

void TPlayerThread::NoteRowStart(int row) { rowStart_ = RowStart{position_, row, emu_->Regs().countdown}; }

void TPlayerThread::SwitchAtRowStart() {
  std::shared_ptr<const TSTSong> edited;
  {
    const std::lock_guard lock(switchMutex_);
    edited = edited_;
  }
  if (!edited) return;
  const RowStart at = *rowStart_;
  if (at.row > 0 && framesInPosition_ > kLongestCatchUpFrames) return;
  // The place in the edited song: the same position (one the layout no longer has goes
  // on at its loop start, and only from a position start) and the same row.
  PlayerSettings place = settings_;
  place.song = edited.get();
  place.startPosition = at.position;
  if (!settings_.patternMode && at.position >= edited->LayoutLength) {
    if (at.row > 0) return;
    place.startPosition = edited->PlayedLoopStart();
  }
  const int pattern = settings_.patternMode ? settings_.pattern : edited->Layout[static_cast<std::size_t>(place.startPosition)];
  const TPattern& shown = edited->Patterns[static_cast<std::size_t>(std::clamp(pattern, 0, kMaxPatternNumber))];
  if (at.row >= shown.Length) return;

  const int ticks = TicksToRow(settings_.engineIndex, shown, at.row);
  auto start = LoadPlayerAtTick(place, ticks, settings_.snapshots);
  if (!start) return;
  {
    const std::lock_guard lock(switchMutex_);
    if (edited_ == edited) edited_.reset();
  }
  const int volume = emu_->Volume();
  emu_ = std::move(start->emu);
  song_ = std::move(edited);
  position_ = place.startPosition;
  ticks_ = ticks;
  Attach(*emu_, volume);
  // The old player has already been heard to the end of this frame: the new one runs
  // silently to its end too, keeping count of its place, and is heard from the next.
  AlignFrame(*emu_, start->countdown, at.countdown);
  silentTail_ = true;
  emu_->Run(true);
  silentTail_ = false;
  ++switches_;
}

void TPlayerThread::QueueEvent(bool isPosition) {
  if (silentTail_) return;
  // Remember where in the frame the event happened; the frame's place in the output
  // stream is known only when the frame is queued.
  const std::int32_t frameLength = emu_->FrameLength();
  const std::int32_t elapsed = std::clamp(frameLength - emu_->Regs().countdown, 0, frameLength - 1);
  const int rate = emu_->BandLimitedRate();
  const auto sample =
      rate == 0 ? std::min<std::uint64_t>(static_cast<std::uint64_t>(elapsed / kTStatesPerSample), kSamplesPerFrame - 1)
                : static_cast<std::uint64_t>(std::int64_t{elapsed} * rate / FactsOf(emu_->Timing()).tstatesPerSecond);
  frameEvents_.push_back({sample, isPosition});
}

template <class Sample>
void TPlayerThread::EndOfFrame(std::span<const Sample> samples) {
  if (silentTail_) return;
  if (inStartWait_ && std::all_of(samples.begin(), samples.end(), [&](Sample s) { return s == samples[0]; })) {
    // Nothing sounded: the frame is dropped, and its events belong to the first sample
    // that is queued.
    for (Event& event : frameEvents_) event.at = 0;
    return;
  }
  // Wait until the frame fits within the lead, releasing the notifications whose audio
  // is being heard meanwhile.
  device_.WaitForRoom(device_.Lead() - samples.size(), &stopRequested_, [this] { ReleaseHeardEvents(); });
  if (stopRequested_) {
    frameEvents_.clear();
    return;
  }
  const std::uint64_t frameStart = QueueFrame(samples);
  if (!queuedAny_) {
    firstSample_ = frameStart;
    queuedAny_ = true;
  }
  for (const Event& event : frameEvents_)
    waitingEvents_.push_back({frameStart + std::min<std::uint64_t>(event.at, samples.size() - 1), event.isPosition});
  frameEvents_.clear();
  ReleaseHeardEvents();
}

std::uint64_t TPlayerThread::QueueFrame(std::span<const std::uint8_t> samples) { return device_.Queue(samples); }
std::uint64_t TPlayerThread::QueueFrame(std::span<const float> samples) { return device_.QueueBandLimited(samples); }

void TPlayerThread::ReleaseHeardEvents() {
  const std::uint64_t heard = device_.PlayedPosition();
  if (queuedAny_) samplesPlayed_ = heard - std::min(firstSample_, heard);
  while (!waitingEvents_.empty() && waitingEvents_.front().at < heard && !stopRequested_) {
    const bool isPosition = waitingEvents_.front().isPosition;
    waitingEvents_.pop_front();
    const auto& callback = isPosition ? callbacks_.positionStarted : callbacks_.tick;
    if (callback) callback();
  }
}

}  // namespace trillix
