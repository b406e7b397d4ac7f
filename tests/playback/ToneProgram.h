#pragma once
// A tiny hand-written player for tests: a square wave whose pitch drops with every
// "song position", with the two event points a real engine has.
#include <memory>
#include <vector>

#include "machine/EngineImage.h"
#include "machine/Machine48K.h"

namespace trillix {

inline constexpr std::uint16_t kTonePositionHook = 0x8003;
inline constexpr std::uint16_t kToneTickHook = 0x8006;

inline EngineImage ToneImage() {
  EngineImage image;
  const std::uint8_t program[] = {
      0xF3,        // 8000 DI
      0x0E, 0x40,  // 8001 LD C,0x40
      0x0C,        // 8003 position: INC C          (a song position starts)
      0x16, 0x04,  // 8004 LD D,4                   four ticks per position
      0x06, 0x00,  // 8006 tick: LD B,0             (a tick) 256 half waves per tick
      0xEE, 0x10,  // 8008 wave: XOR 0x10
      0xD3, 0xFE,  // 800A OUT (0xFE),A             toggle the speaker
      0x59,        // 800C LD E,C
      0x1D,        // 800D delay: DEC E             the half wave lasts 30 + 16*C T-states
      0x20, 0xFD,  // 800E JR NZ,delay
      0x10, 0xF6,  // 8010 DJNZ wave
      0x15,        // 8012 DEC D
      0x20, 0xF1,  // 8013 JR NZ,tick
      0x18, 0xEC,  // 8015 JR position
  };
  std::copy(std::begin(program), std::end(program), image.memory.begin() + 0x8000);
  image.patternStartHooks = {kTonePositionHook};
  image.tickHooks = {kToneTickHook};
  return image;
}

inline std::unique_ptr<TSpecEmu> LoadedToneEmu() {
  auto emu = std::make_unique<TSpecEmu>();
  emu->LoadEngineImage(ToneImage(), 0);
  emu->Regs().pc = 0x8000;
  emu->Regs().sp = 0x7FF0;
  return emu;
}

// What the tone program does in its first `frames` frames, found by running it directly:
// the samples at full volume and, for each event, its kind and the frame it falls in.
struct ToneReference {
  struct Event {
    bool isPosition;
    int frame;
  };
  std::vector<std::uint8_t> samples;
  std::vector<Event> events;

  static ToneReference Run(int frames) {
    ToneReference reference;
    auto emu = LoadedToneEmu();
    struct Context {
      ToneReference* reference;
      bool isPosition;
    };
    Context onPosition{&reference, true};
    Context onTick{&reference, false};
    const auto record = [](void* context) {
      auto* c = static_cast<Context*>(context);
      c->reference->events.push_back(
          {c->isPosition, static_cast<int>(c->reference->samples.size() / kSamplesPerFrame)});
    };
    emu->OnPatternStart = {record, &onPosition};
    emu->OnTick = {record, &onTick};
    emu->SetFrameSink([&reference](FrameSamples frame) {
      reference.samples.insert(reference.samples.end(), frame.begin(), frame.end());
    });
    for (int i = 0; i < frames; ++i) emu->Run(true);
    return reference;
  }

  // The frame in which the n-th (1-based) position start happens.
  int FrameOfPositionStart(int n) const {
    for (const Event& event : events) {
      if (event.isPosition && --n == 0) return event.frame;
    }
    return -1;
  }
};

}  // namespace trillix
