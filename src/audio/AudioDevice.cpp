#include "audio/AudioDevice.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <thread>
#include <vector>

namespace trillix {

namespace {

using namespace std::chrono_literals;

// Samples the device pulls from the queue at a time, tried from the shortest: a short
// period lets a note sound sooner, but on a machine that wakes the audio thread late it
// underruns. The last one is taken without trying.
constexpr std::array<Uint16, 3> kDevicePeriods{256, 512, 1024};
// How long a period is tried, playing silence, before it is kept.
constexpr auto kPeriodTrial = 50ms;

// A band-limited stream asks for this rate and takes the card's own.
constexpr int kPreferredBandLimitedRate = 48000;

// The message for a device that cannot be opened. SDL keeps its error text per thread;
// it is released here because the calling thread need not be one SDL knows to clean up.
std::string OpenFailure() {
  std::string message = std::string("The sound output could not be opened.\n\n") + SDL_GetError();
  SDL_TLSCleanup();
  return message;
}

}  // namespace

AudioDevice::AudioDevice() = default;

AudioDevice::~AudioDevice() { Close(); }

namespace {

// Opens the default device; `obtained` gets the rate it runs at.
SDL_AudioDeviceID OpenWithPeriod(Uint16 period, SoundPath path, SDL_AudioSpec& obtained) {
  SDL_AudioSpec wanted{};
  const bool classic = path == SoundPath::Classic;
  wanted.freq = classic ? AudioDevice::kSampleRate : kPreferredBandLimitedRate;
  wanted.format = classic ? AUDIO_U8 : AUDIO_S16SYS;
  wanted.channels = 1;
  wanted.samples = period;
  wanted.callback = nullptr;  // push mode: samples go in through SDL_QueueAudio
  // SDL converts whatever the hardware wants, except that a band-limited stream takes the
  // card's own rate: no resampling after the synthesis.
  return SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, classic ? 0 : SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
}

// Plays silence for a while and tells whether the device took it at least about as fast
// as real time: a device whose thread wakes too late for its period falls behind.
bool KeepsPace(SDL_AudioDeviceID id, Uint16 period, const SDL_AudioSpec& spec) {
  const std::size_t bytesPerSample = SDL_AUDIO_BITSIZE(spec.format) / 8;
  const std::vector<std::uint8_t> silence(2 * kPeriodTrial / 1ms * spec.freq / 1000 * bytesPerSample, spec.silence);
  const auto start = std::chrono::steady_clock::now();
  SDL_QueueAudio(id, silence.data(), static_cast<Uint32>(silence.size()));
  SDL_PauseAudioDevice(id, 0);
  std::this_thread::sleep_for(kPeriodTrial);
  const auto taken = static_cast<double>(silence.size() - SDL_GetQueuedAudioSize(id)) / bytesPerSample;
  const auto elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start);
  SDL_PauseAudioDevice(id, 1);
  SDL_ClearQueuedAudio(id);
  // The device takes whole periods, the first one up to a period late.
  return taken + period >= 0.9 * elapsed.count() * spec.freq;
}

}  // namespace

std::string AudioDevice::Open(SoundPath path) {
  Close();
  // The audio subsystem brings up SDL's event subsystem, which would otherwise take over
  // SIGINT and SIGTERM and turn them into a quit event nothing here reads: the program
  // could then not be ended. The editor and trillix-cli handle those signals themselves.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return OpenFailure();
  SDL_AudioDeviceID id = 0;
  Uint16 period = 0;
  SDL_AudioSpec obtained{};
  for (const Uint16 candidate : kDevicePeriods) {
    if (id != 0) SDL_CloseAudioDevice(id);
    id = OpenWithPeriod(candidate, path, obtained);
    period = candidate;
    if (id == 0 || candidate == kDevicePeriods.back() || KeepsPace(id, candidate, obtained)) break;
  }
  if (id == 0) {
    std::string message = OpenFailure();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return message;
  }
  std::lock_guard lock(mutex_);
  period_ = period;
  queued_ -= PendingLocked();  // anything pending on the silent clock is dropped
  silentPending_ = 0;
  device_ = id;
  rate_ = path == SoundPath::Classic ? kSampleRate : obtained.freq;
  bandLimitedRate_ = path == SoundPath::Classic ? 0 : obtained.freq;
  bytesPerSample_ = path == SoundPath::Classic ? 1 : sizeof(std::int16_t);
  SDL_PauseAudioDevice(id, 0);
  held_ = false;
  return {};
}

void AudioDevice::Close() {
  std::lock_guard lock(mutex_);
  if (device_ == 0) return;
  queued_ -= PendingLocked();
  SDL_CloseAudioDevice(device_);
  held_ = false;
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  device_ = 0;
  rate_ = kSampleRate;
  bandLimitedRate_ = 0;
  bytesPerSample_ = 1;
}

bool AudioDevice::IsOpen() const {
  std::lock_guard lock(mutex_);
  return device_ != 0;
}

std::size_t AudioDevice::Period() const {
  std::lock_guard lock(mutex_);
  return device_ != 0 ? period_ : 0;
}

int AudioDevice::BandLimitedRate() const {
  std::lock_guard lock(mutex_);
  return bandLimitedRate_;
}

std::chrono::nanoseconds AudioDevice::DurationOf(std::uint64_t samples) const {
  return std::chrono::nanoseconds(samples * 1'000'000'000ull / static_cast<std::uint64_t>(rate_));
}

std::size_t AudioDevice::PendingLocked() {
  if (device_ != 0) return SDL_GetQueuedAudioSize(device_) / bytesPerSample_;
  const auto elapsed = static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(
                                                      std::chrono::steady_clock::now() - silentSince_)
                                                      .count());
  constexpr std::uint64_t kNanosPerSecond = 1'000'000'000;
  const std::uint64_t played = elapsed / kNanosPerSecond * kSampleRate +
                               elapsed % kNanosPerSecond * kSampleRate / kNanosPerSecond;
  return static_cast<std::size_t>(silentPending_ - std::min(silentPending_, played));
}

std::uint64_t AudioDevice::Queue(std::span<const std::uint8_t> samples) {
  std::lock_guard lock(mutex_);
  if (bandLimitedRate_ == 0) return QueueLocked(samples.data(), samples.size(), samples);
  // A classic frame on a band-limited stream: the same levels, 16 bits wide.
  pcm_.resize(samples.size());
  std::transform(samples.begin(), samples.end(), pcm_.begin(),
                 [](std::uint8_t s) { return static_cast<std::int16_t>((s - 128) * 256); });
  return QueueLocked(pcm_.data(), pcm_.size(), samples);
}

std::uint64_t AudioDevice::QueueBandLimited(std::span<const float> samples) {
  std::lock_guard lock(mutex_);
  picture_.resize(samples.size());
  std::transform(samples.begin(), samples.end(), picture_.begin(), [](float s) {
    return static_cast<std::uint8_t>(std::lround(128 + 127 * std::clamp(s, -1.0f, 1.0f)));
  });
  if (bandLimitedRate_ == 0) return QueueLocked(picture_.data(), picture_.size(), picture_);
  pcm_.resize(samples.size());
  std::transform(samples.begin(), samples.end(), pcm_.begin(), [](float s) {
    return static_cast<std::int16_t>(std::lround(32767 * std::clamp(s, -1.0f, 1.0f)));
  });
  return QueueLocked(pcm_.data(), pcm_.size(), picture_);
}

std::uint64_t AudioDevice::QueueLocked(const void* bytes, std::size_t count, std::span<const std::uint8_t> picture) {
  const std::uint64_t start = queued_;
  if (device_ != 0) {
    // A device that has run dry (at the start, after a clear or an underrun) is held
    // until a frame and a whole period are waiting: otherwise it could play out a
    // producer's first frame while the next is being made and pad the rest of its period
    // with silence, a gap inside the sound.
    if (!held_ && SDL_GetQueuedAudioSize(device_) == 0) {
      SDL_PauseAudioDevice(device_, 1);
      held_ = true;
    }
    // A failed queue loses the samples; the stream position still advances so that
    // event timestamps stay in step with the producer.
    SDL_QueueAudio(device_, bytes, static_cast<Uint32>(count * bytesPerSample_));
    if (PendingLocked() >= static_cast<std::size_t>(rate_) / 50 + period_) ReleaseLocked();
  } else if (PendingLocked() == 0) {
    // The silent clock restarts after running dry, like a device after an underrun.
    silentSince_ = std::chrono::steady_clock::now();
    silentPending_ = count;
  } else {
    silentPending_ += count;
  }
  history_.Write(start, picture);
  queued_ += count;
  return start;
}

std::uint64_t AudioDevice::PlayedPosition() {
  std::lock_guard lock(mutex_);
  return queued_ - PendingLocked();
}

void AudioDevice::HeardSamples(std::span<std::uint8_t> out) {
  std::lock_guard lock(mutex_);
  history_.Read(queued_ - PendingLocked(), out);
}

std::size_t AudioDevice::Pending() {
  std::lock_guard lock(mutex_);
  return PendingLocked();
}

void AudioDevice::ReleaseLocked() {
  if (!held_) return;
  SDL_PauseAudioDevice(device_, 0);
  held_ = false;
}

void AudioDevice::WaitForRoom(std::size_t maxPending, const std::atomic<bool>* cancel,
                              const std::function<void()>& whileWaiting) {
  for (;;) {
    if (whileWaiting) whileWaiting();
    if (cancel != nullptr && cancel->load()) return;
    std::chrono::nanoseconds surplus{};
    {
      std::lock_guard lock(mutex_);
      const std::size_t pending = PendingLocked();
      if (pending <= maxPending) return;
      // The producer has queued all it wants for now: a held device must play it.
      ReleaseLocked();
      surplus = DurationOf(pending - maxPending);
    }
    // Sleep for the time the surplus takes to play, at least a millisecond and at
    // most a few, so that a cancel request is seen promptly.
    std::this_thread::sleep_for(std::clamp<std::chrono::nanoseconds>(surplus, 1ms, 5ms));
  }
}

void AudioDevice::SetLead(std::size_t samples) { lead_ = std::max(samples, kFrameSamples); }

std::size_t AudioDevice::Lead() const {
  std::lock_guard lock(mutex_);
  // The lead is kept in classic samples; a band-limited stream keeps the same time.
  return lead_ * static_cast<std::size_t>(rate_) / kSampleRate;
}

void AudioDevice::PlayFrame(std::span<const std::uint8_t> frame) {
  const std::size_t lead = Lead();
  WaitForRoom(lead > frame.size() ? lead - frame.size() : 0);
  Queue(frame);
}

std::uint64_t AudioDevice::Clear() {
  std::lock_guard lock(mutex_);
  if (device_ != 0) {
    // Hold the device so that it pulls nothing between counting and clearing.
    SDL_LockAudioDevice(device_);
    queued_ -= PendingLocked();
    SDL_ClearQueuedAudio(device_);
    SDL_UnlockAudioDevice(device_);
  } else {
    queued_ -= PendingLocked();
    silentPending_ = 0;
  }
  return queued_;
}

void AudioDevice::Drain() { WaitForRoom(0); }

}  // namespace trillix
