#pragma once
// The drums of the two-oscillator player: 1-bit samples played at the generator's step
// rate (digital kind), or tone sweeps and ROM-byte noise (synth kind).

#include <array>
#include <cstdint>

#include "engines/Engine.h"

namespace trillix {

class AsmWriter;

inline constexpr int kDrumSampleCount = 1024;
// Byte j holds sample j of drum k + 1 in bit k.
extern const std::array<std::uint8_t, kDrumSampleCount> kDigitalDrumSamples;

// Tone drum d (1..6): the half-period grows by this many iterations at every toggle.
inline constexpr std::array<int, 6> kToneDrumSteps{16, 12, 8, 6, 4, 2};
inline constexpr int kToneDrumCount = 3700;
// Noise drum d (7..9): ROM start address and iteration count (one number), and delay.
struct NoiseDrum {
  int count;
  int delay;
};
inline constexpr std::array<NoiseDrum, 3> kNoiseDrums{{{2480, 1}, {1070, 10}, {365, 101}}};

void EmitDigitalDrumTable(LineList& lines);  // SAMPLE_DATA
void EmitSynthDrumTable(LineList& lines);    // DRUM_TABLE

// PLAY_DRUM: entered with A = the drum byte ($76..$7E) and the tone state stored; ends
// by jumping to MAIN_LOOP.
void EmitDigitalDrumRoutine(AsmWriter& asm_);
void EmitSynthDrumRoutines(AsmWriter& asm_);

}  // namespace trillix
