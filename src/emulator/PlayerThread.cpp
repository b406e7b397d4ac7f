#include "emulator/PlayerThread.h"

#include <algorithm>
#include <chrono>

#include "emulator/AudioDevice.h"
#include "emulator/SpecEmu.h"
#include "song/STSong.h"

namespace trillix {

namespace {

constexpr std::uint16_t kPlayerStart = 0x8000;
constexpr std::uint16_t kPlayerStack = 0x7FF0;

// How far the emulator runs ahead of what is heard.
constexpr std::size_t kLead = AudioDevice::kDefaultLead;

}  // namespace

TPlayerThread::TPlayerThread(AudioDevice& device, const PlayerSettings& settings,
                             PlayerCallbacks callbacks)
    : device_(device), settings_(settings), callbacks_(std::move(callbacks)) {}

TPlayerThread::~TPlayerThread() { Stop(); }

void TPlayerThread::Start() {
  if (thread_.joinable()) return;
  emu_ = std::make_unique<TSpecEmu>();
  emu_->LoadEngineImage(settings_.engineIndex);
  if (settings_.song != nullptr) {
    const TSTSong& song = *settings_.song;
    if (settings_.patternMode) {
      const auto pattern = static_cast<std::size_t>(std::clamp(settings_.pattern, 0, kMaxPatternNumber));
      emu_->LoadPattern(song.Patterns[pattern], song.SvgFx[pattern], song);
    } else {
      emu_->LoadSong(song, settings_.startPosition);
    }
  }
  emu_->OnPatternStart = {[](void* self) { static_cast<TPlayerThread*>(self)->OnPatternStart(); }, this};
  emu_->OnTick = {[](void* self) { static_cast<TPlayerThread*>(self)->OnTick(); }, this};
  emu_->SetFrameSink([this](FrameSamples samples) { EndOfFrame(samples.data()); });
  emu_->SetVolume(settings_.volume);
  emu_->Regs().pc = kPlayerStart;
  emu_->Regs().sp = kPlayerStack;

  patternStarts_ = 0;
  frameEvents_.clear();
  waitingEvents_.clear();
  samplesPlayed_ = 0;
  queuedAny_ = false;
  stopRequested_ = false;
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
  while (!stopRequested_) {
    emu_->Run(true);
  }
  const std::uint64_t end = device_.Clear();
  if (queuedAny_) samplesPlayed_ = end - firstSample_;
  emu_.reset();
  running_ = false;
  if (callbacks_.finished) callbacks_.finished();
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
  const std::int32_t elapsed = std::clamp(kTStatesPerFrame - emu_->Regs().countdown, 0, kTStatesPerFrame - 1);
  const auto sample = std::min<std::uint64_t>(static_cast<std::uint64_t>(elapsed / kTStatesPerSample),
                                              kSamplesPerFrame - 1);
  frameEvents_.push_back({sample, isPosition});
}

void TPlayerThread::EndOfFrame(const std::uint8_t* samples) {
  // Wait until the frame fits within the lead, releasing the notifications whose audio
  // is being heard meanwhile.
  device_.WaitForRoom(kLead - kSamplesPerFrame, &stopRequested_, [this] { ReleaseHeardEvents(); });
  if (stopRequested_) {
    frameEvents_.clear();
    return;
  }
  const std::uint64_t frameStart = device_.Queue({samples, kSamplesPerFrame});
  if (!queuedAny_) {
    firstSample_ = frameStart;
    queuedAny_ = true;
  }
  for (const Event& event : frameEvents_) waitingEvents_.push_back({frameStart + event.at, event.isPosition});
  frameEvents_.clear();
  ReleaseHeardEvents();
}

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
