#include "playback/PlayerThread.h"

#include <algorithm>

#include "playback/AudioOutput.h"
#include "machine/Machine48K.h"

namespace trillix {

TPlayerThread::TPlayerThread(AudioOutput& device, std::unique_ptr<TSpecEmu> loaded,
                             const PlayerSettings& settings, PlayerCallbacks callbacks)
    : device_(device), settings_(settings), callbacks_(std::move(callbacks)), emu_(std::move(loaded)) {
  settings_.song = nullptr;  // read while loading only
  emu_->OnPatternStart = {[](void* self) { static_cast<TPlayerThread*>(self)->OnPatternStart(); }, this};
  emu_->OnTick = {[](void* self) { static_cast<TPlayerThread*>(self)->OnTick(); }, this};
  emu_->SetVolume(settings_.volume);
  emu_->SetTiming(settings_.timing);
  // The device's stream decides what is heard: the band-limited output at its rate, or
  // the classic sampler.
  if (const int rate = device_.BandLimitedRate(); rate != 0)
    emu_->SetBandLimitedOutput(rate, [this](std::span<const float> samples) { EndOfFrame(samples); });
  else
    emu_->SetFrameSink([this](FrameSamples samples) { EndOfFrame(samples); });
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

void TPlayerThread::Body() {
  if (settings_.skipStartWait) RunFirstFrame();
  while (!stopRequested_) {
    emu_->Run(true);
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
  // on silently until the owner stops the thread.
  if (settings_.patternMode && patternStarts_ > 0) emu_->SetVolume(0);
  ++patternStarts_;
  QueueEvent(true);
}

void TPlayerThread::OnTick() { QueueEvent(false); }

void TPlayerThread::QueueEvent(bool isPosition) {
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
