// Emulation speed with the beeper sampler on, reported as emulated seconds per
// wall-clock second ("x_realtime"; 1 is real time).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include "machine/Rom48.h"
#include "machine/Machine48K.h"

namespace trillix {
namespace {

constexpr double kFrameSeconds = 0.02;

void LoadAt(TSpecEmu& emu, std::uint16_t origin, const std::vector<std::uint8_t>& code) {
  std::copy(code.begin(), code.end(), emu.Memory().begin() + origin);
}

void ReportRealTime(benchmark::State& state) {
  state.counters["x_realtime"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * kFrameSeconds, benchmark::Counter::kIsRate);
}

// A beeper loop of the kind the players run: toggle, count down, repeat. With argument 1
// the loop carries a tick hook and pattern-start hooks elsewhere, as an engine image does.
void BM_ToneLoop(benchmark::State& state) {
  EngineImage image;
  const std::vector<std::uint8_t> code = {0xF3,              // 8000 DI
                                          0x3E, 0x10,        // 8001 LD A,10h
                                          0xD3, 0xFE,        // 8003 loop: OUT (0FEh),A
                                          0xEE, 0x10,        // 8005 XOR 10h
                                          0x06, 0x20,        // 8007 LD B,32
                                          0x10, 0xFE,        // 8009 wait: DJNZ wait
                                          0x0D,              // 800B DEC C
                                          0x20, 0xF5,        // 800C JR NZ,loop
                                          0x0E, 0x40,        // 800E LD C,64
                                          0x18, 0xF1};       // 8010 JR loop
  std::copy(code.begin(), code.end(), image.memory.begin() + 0x8000);
  int ticks = 0;
  if (state.range(0)) {
    image.tickHooks = {0x800E};
    image.patternStartHooks = {0x8100, 0x8200};
  }
  TSpecEmu emu;
  emu.LoadEngineImage(image, 0);
  emu.OnTick = {[](void* n) { ++*static_cast<int*>(n); }, &ticks};
  emu.Regs().pc = 0x8000;
  emu.Regs().sp = 0x7FF0;
  for (auto _ : state) emu.Run(true);
  benchmark::DoNotOptimize(emu.LastFrame().data());
  benchmark::DoNotOptimize(ticks);
  ReportRealTime(state);
}
BENCHMARK(BM_ToneLoop)->Arg(0)->Arg(1);

// The 48K ROM playing notes through its own BEEP routine, after booting from reset.
void BM_RomBeep(benchmark::State& state) {
  TSpecEmu emu;
  std::copy(Rom48().begin(), Rom48().end(), emu.Memory().begin());
  emu.Regs().pc = 0;
  for (int frame = 0; frame < 250; ++frame) emu.Run(true);
  LoadAt(emu, 0x8000, {0x21, 0x42, 0x06,  // loop: LD HL,0642h  (pitch)
                       0x11, 0x80, 0x00,  //       LD DE,0080h  (cycles)
                       0xCD, 0xB5, 0x03,  //       CALL BEEPER
                       0x18, 0xF5});      //       JR loop
  emu.Regs().pc = 0x8000;
  for (auto _ : state) emu.Run(true);
  benchmark::DoNotOptimize(emu.LastFrame().data());
  ReportRealTime(state);
}
BENCHMARK(BM_RomBeep);

// The ROM's start-up from reset: memory test, system variables, screen, message.
void BM_RomBoot(benchmark::State& state) {
  constexpr int kFrames = 100;
  for (auto _ : state) {
    state.PauseTiming();
    TSpecEmu emu;
    std::copy(Rom48().begin(), Rom48().end(), emu.Memory().begin());
    emu.Regs().pc = 0;
    state.ResumeTiming();
    for (int frame = 0; frame < kFrames; ++frame) emu.Run(true);
    benchmark::DoNotOptimize(emu.LastFrame().data());
  }
  state.counters["x_realtime"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * kFrames * kFrameSeconds, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RomBoot)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace trillix
