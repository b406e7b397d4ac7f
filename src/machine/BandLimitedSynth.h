#pragma once
#include <cstdint>
#include <span>
#include <vector>

namespace trillix {

// Turns the speaker's voltage steps, each at the T-state where it happens, into PCM at a
// chosen sample rate without aliasing: every step is added as a band-limited step (a
// Kaiser-windowed sinc, integrated, looked up at 1/kPhases of a sample), and the summed
// signal goes through a gentle DC-blocking high-pass, as the AC-coupled output of the real
// machine does, so silence sits at zero and long notes do not drift. Samples are floats
// with 1.0 standing for kFullScaleVolts. The output runs a fixed kDelay samples behind
// the steps, the time the filter needs to see both sides of an edge.
//
// Like the classic sampler it works in blocks: positions count T-states from the block's
// start, and FinishBlock returns the samples the block completed.
class BandLimitedSynth {
 public:
  static constexpr int kDelay = 24;  // samples: half the filter's length
  static constexpr float kFullScaleVolts = 3.7f;
  static constexpr double kHighPassHz = 10.0;

  // Starts afresh at `sampleRate` samples a second for a clock of `tstatesPerSecond`.
  void Configure(int sampleRate, std::int32_t tstatesPerSecond);
  int SampleRate() const { return sampleRate_; }

  // The speaker takes `volts` from T-state `position` of the current block on.
  void SetLevel(std::int32_t position, float volts);

  // Ends the block after `length` T-states and returns the samples that are complete.
  std::span<const float> FinishBlock(std::int32_t length);

  // Forgets the current block's steps still to be heard and restarts the block where the
  // output stands.
  void Restart();

 private:
  void AddStep(std::int64_t units, float delta);

  int sampleRate_ = 0;
  std::int64_t unitsPerTState_ = 1;  // time in units that make T-states and samples whole
  std::int64_t unitsPerSample_ = 1;
  std::int64_t blockStart_ = 0;      // units since the output's sample 0
  std::int64_t emitted_ = 0;         // samples handed out so far
  float volts_ = 0;                  // the level last set (the speaker's resting level at 0)
  std::vector<float> steps_;         // step differences from sample `emitted_` on
  std::vector<float> out_;
  double sum_ = 0;                   // the speaker's level at the last sample handed out
  double highPassIn_ = 0, highPassOut_ = 0, highPassPole_ = 0;
};

}  // namespace trillix
