#include "machine/Machine48K.h"

#include <limits>
#include <algorithm>
#include <optional>
#include <vector>

#include "machine/BandLimitedSynth.h"
#include "machine/BeeperSampler.h"
#include "machine/EngineHooks.h"
#include "machine/MemoryPaging.h"
#include "machine/SpeakerStage.h"
#include "machine/WavCapture.h"
#include "machine/Z80Core.h"

namespace trillix {
namespace {

constexpr std::uint16_t kRomEnd = 0x4000;
constexpr std::uint8_t kLevelLow = 128;
constexpr std::uint8_t kLevelHigh = 159;

// 128 plus high × volume / 100, rounded to nearest with ties to even.
std::uint8_t ScaledSample(int high, int volume) {
  const int product = high * volume;
  int scaled = product / 100;
  const int remainder = product % 100;
  if (remainder > 50 || (remainder == 50 && scaled % 2 == 1)) ++scaled;
  return static_cast<std::uint8_t>(128 + scaled);
}

}  // namespace

struct TSpecEmu::Machine {
  // The processor's view of the machine: ROM writes are ignored, every IN reads 0xFF
  // (no key, no joystick, no tape), even ports drive the speaker, and the 128K's paging
  // port pages memory once paging is on.
  struct Bus {
    std::uint8_t* memory;
    Machine* machine;
    std::uint8_t Read(std::uint16_t address) const { return memory[address]; }
    void Write(std::uint16_t address, std::uint8_t value) {
      if (address >= kRomEnd) memory[address] = value;
    }
    std::uint8_t In(std::uint16_t) const { return 0xFF; }
    void Out(std::uint16_t port, std::uint8_t value, std::int32_t countdown);
  };

  std::array<std::uint8_t, 0x10000> memory{};
  // One core per access timing over the same memory; the registers live in the active
  // one. The Pentagon, which has no contention, runs on the uncontended core.
  Z80Core<Bus, IdealTiming> idealCpu{Bus{memory.data(), this}};
  Z80Core<Bus, Spectrum48KTiming> cpu48{Bus{memory.data(), this}};
  Z80Core<Bus, Spectrum128KTiming> cpu128{Bus{memory.data(), this}};
  MachineTiming timing = MachineTiming::Ideal;
  std::int32_t frameLength = FactsOf(MachineTiming::Ideal).tstatesPerFrame;
  std::int32_t interruptLength = FactsOf(MachineTiming::Ideal).interruptLength;
  // The countdown at or below which the run loop leaves its fast path: 0 (the frame's
  // end) normally, every value while the frame's interrupt is waiting. It waits while its
  // line is held and the processor has not answered; the processor answers at an
  // instruction boundary with interrupts enabled before the instruction just run (so
  // not straight after EI).
  std::int32_t attentionAt = 0;
  bool enabledBeforeLastInstruction = false;
  // The countdown at the start of the sample block; a T-state's position in the block is
  // blockStart - countdown.
  std::int32_t blockStart = kTStatesPerFrame;
  // On the heap: the banks are large, and a 48K (a player, and every copy of one) has none.
  std::unique_ptr<MemoryPaging> paging;
  BeeperSampler sampler;
  std::array<std::uint8_t, BeeperSampler::kMaxWindows> lastFrame;
  std::size_t lastFrameSize = kSamplesPerFrame;
  int volume = 100;
  EngineHooks hooks;
  int engineIndex = 0;
  int startPosition = 0;
  TEmuEvent trap;
  int border = 0;
  FrameSink sink;
  WavCapture wav;
  // The band-limited output, when on (rate not 0), beside the classic sampler.
  BandLimitedSynth synth;
  PcmSink pcmSink;
  std::vector<float> pcmFrame;

  Machine() {
    Regs().countdown = kTStatesPerFrame;
    lastFrame.fill(kLevelLow);
  }

  // The state of `other` without its outlets (sinks, trap handler, WAV capture); the
  // cores' buses point at this machine.
  explicit Machine(const Machine& other)
      : memory(other.memory),
        idealCpu(other.idealCpu),
        cpu48(other.cpu48),
        cpu128(other.cpu128),
        timing(other.timing),
        frameLength(other.frameLength),
        interruptLength(other.interruptLength),
        attentionAt(other.attentionAt),
        enabledBeforeLastInstruction(other.enabledBeforeLastInstruction),
        blockStart(other.blockStart),
        paging(other.paging ? std::make_unique<MemoryPaging>(*other.paging) : nullptr),
        sampler(other.sampler),
        lastFrame(other.lastFrame),
        lastFrameSize(other.lastFrameSize),
        volume(other.volume),
        hooks(other.hooks),
        engineIndex(other.engineIndex),
        startPosition(other.startPosition),
        border(other.border),
        synth(other.synth) {
    idealCpu.bus = Bus{memory.data(), this};
    cpu48.bus = Bus{memory.data(), this};
    cpu128.bus = Bus{memory.data(), this};
    hooks.SetTrap(std::nullopt);
  }

  // Calls `action` with the core of the current timing model.
  template <class Action>
  decltype(auto) WithCore(Action&& action) {
    switch (timing) {
      case MachineTiming::Spectrum48K: return action(cpu48);
      case MachineTiming::Spectrum128K: return action(cpu128);
      case MachineTiming::Pentagon:
      case MachineTiming::Ideal: break;
    }
    return action(idealCpu);
  }

  Z80Registers& Regs() {
    return WithCore([](auto& cpu) -> Z80Registers& { return cpu.regs; });
  }
  const Z80Registers& Regs() const { return const_cast<Machine*>(this)->Regs(); }

  // The processor state carries over and so does the position in the frame: the
  // countdown moves by the difference of the frame lengths.
  void SetTiming(MachineTiming t) {
    if (t == timing) return;
    Z80Registers regs = Regs();
    const std::int32_t newLength = FactsOf(t).tstatesPerFrame;
    regs.countdown += newLength - frameLength;
    timing = t;
    Regs() = regs;
    frameLength = newLength;
    interruptLength = FactsOf(t).interruptLength;
    if (t == MachineTiming::Ideal) sampler.SetIdealClock();
    else sampler.SetClock(FactsOf(t).tstatesPerSecond);
    if (synth.SampleRate() != 0) synth.Configure(synth.SampleRate(), FactsOf(t).tstatesPerSecond);
    blockStart = regs.countdown;
  }

  std::int32_t Position() const { return blockStart - Regs().countdown; }

  template <class Core>
  void Run(Core& cpu, TSpecEmu& emu, bool toFrameEnd) {
    Z80Registers& regs = cpu.regs;
    for (;;) {
      if (regs.countdown <= attentionAt) {
        if (regs.countdown <= 0) {
          EndFrame(cpu);
          return;
        }
        AnswerHeldInterrupt(cpu);
      }
      if (hooks.Any(regs.pc)) FireHooks(emu);
      if (!toFrameEnd) {
        cpu.Step();
        return;
      }
      RunToNextEvent(cpu);
    }
  }

  // Runs at least one instruction, then on up to the next hooked address or the next
  // countdown that needs attention. The core runs as a local copy with every call
  // inlined: nothing outside can point at it, so its registers stay in processor
  // registers instead of being stored and reloaded around each memory write.
  template <class Core>
  [[gnu::flatten]] void RunToNextEvent(Core& cpu) {
    Core local = cpu;
    const std::int32_t attention = attentionAt;
    do local.Step();
    while (local.regs.countdown > attention && !hooks.Any(local.regs.pc));
    cpu = local;
  }

  template <class Core>
  void AnswerHeldInterrupt(Core& cpu) {
    const bool held = frameLength - cpu.regs.countdown < interruptLength;
    if (!held || (enabledBeforeLastInstruction && cpu.Interrupt() > 0)) WaitForInterrupt(false);
    enabledBeforeLastInstruction = cpu.regs.iff1;
  }
  void WaitForInterrupt(bool waiting) { attentionAt = waiting ? std::numeric_limits<std::int32_t>::max() : 0; }

  void FireHooks(TSpecEmu& emu) {
    Z80Registers& r = Regs();
    const std::uint16_t pc = r.pc;
    const bool patternStart = hooks.PatternStartAt(pc, r.IX());
    const bool tick = hooks.TickAt(pc);
    if (patternStart) emu.OnPatternStart();
    if (tick) emu.OnTick();
    if (!patternStart && !tick && hooks.ChannelStartAt(pc)) ApplyStartPosition();
    if (hooks.TrapAt(pc)) trap();
  }

  // Moves the channel record at IX to the start position: its list pointer from the
  // channel's position list (DE points one past the list start) and its offset.
  void ApplyStartPosition() {
    if (startPosition < 1) return;
    const Z80Registers& r = Regs();
    // Addresses wrap at 64 KB like the processor's, whatever the position.
    const auto offset = static_cast<std::uint16_t>(2u * static_cast<unsigned>(startPosition));
    const std::uint16_t ix = r.IX();
    const std::uint16_t de = r.DE();
    memory[ix] = memory[static_cast<std::uint16_t>(de - 1 + offset)];
    memory[static_cast<std::uint16_t>(ix + 1)] = memory[static_cast<std::uint16_t>(de + offset)];
    memory[static_cast<std::uint16_t>(ix + 4)] = static_cast<std::uint8_t>(offset);
  }

  // Samples the frame, takes the interrupt (whose T-states count against the next frame;
  // with interrupts disabled it stays waiting while its line is held) and hands the
  // samples on. The ideal machine samples each frame from the end of its
  // interrupt; a real machine's samples run on without a gap, so the next block starts
  // where this one ended.
  template <class Core>
  void EndFrame(Core& cpu) {
    // The ideal machine's frames are whole 20 ms whatever the interrupt takes.
    if (synth.SampleRate() != 0) FinishSynthBlock(timing == MachineTiming::Ideal ? frameLength : Position());
    const auto high = sampler.FinishBlock(Position());
    const std::int32_t frameEnd = cpu.regs.countdown + frameLength;
    WaitForInterrupt(!cpu.regs.iff1);
    enabledBeforeLastInstruction = false;
    cpu.Interrupt();
    cpu.regs.countdown += frameLength;
    blockStart = timing == MachineTiming::Ideal ? cpu.regs.countdown : frameEnd;
    const bool capturing = wav.Active();
    lastFrameSize = high.size();
    for (std::size_t i = 0; i < lastFrameSize; ++i)
      lastFrame[i] = capturing ? static_cast<std::uint8_t>(kLevelLow + high[i])
                               : ScaledSample(high[i], volume);
    const FrameSamples samples(lastFrame.data(), lastFrameSize);
    if (capturing) wav.Append(samples);
    else if (sink) sink(samples);
  }

  void FinishSynthBlock(std::int32_t length) {
    const auto block = synth.FinishBlock(length);
    pcmFrame.resize(block.size());
    const float gain = static_cast<float>(volume) / 100.0f;
    std::transform(block.begin(), block.end(), pcmFrame.begin(), [gain](float s) { return s * gain; });
    if (pcmSink) pcmSink(pcmFrame);
  }
};

void TSpecEmu::Machine::Bus::Out(std::uint16_t port, std::uint8_t value, std::int32_t countdown) {
  if (port & 1) {
    if (machine->paging && MemoryPaging::Decodes(port)) machine->paging->Write(value, machine->memory);
    return;
  }
  machine->border = value & 7;
  const std::int32_t position = machine->blockStart - countdown;
  machine->sampler.SetLevel(position, value & kEarBit);
  if (machine->synth.SampleRate() != 0) machine->synth.SetLevel(position, SpeakerVolts(value));
}

TSpecEmu::TSpecEmu() : machine_(std::make_unique<Machine>()) {}
TSpecEmu::~TSpecEmu() = default;

std::unique_ptr<TSpecEmu> TSpecEmu::Clone() const {
  auto copy = std::make_unique<TSpecEmu>();
  copy->machine_ = std::make_unique<Machine>(*machine_);
  return copy;
}

Z80Registers& TSpecEmu::Regs() { return machine_->Regs(); }
const Z80Registers& TSpecEmu::Regs() const { return machine_->Regs(); }

void TSpecEmu::SetTiming(MachineTiming timing) { machine_->SetTiming(timing); }
MachineTiming TSpecEmu::Timing() const { return machine_->timing; }

std::uint8_t TSpecEmu::Peek(std::uint16_t address) const { return machine_->memory[address]; }
void TSpecEmu::Poke(std::uint16_t address, std::uint8_t value) { machine_->memory[address] = value; }
std::array<std::uint8_t, 0x10000>& TSpecEmu::Memory() { return machine_->memory; }
const std::array<std::uint8_t, 0x10000>& TSpecEmu::Memory() const { return machine_->memory; }

std::int32_t TSpecEmu::FrameLength() const { return machine_->frameLength; }

void TSpecEmu::Run(bool toFrameEnd) {
  Machine& m = *machine_;
  m.WithCore([&](auto& cpu) { m.Run(cpu, *this, toFrameEnd); });
}

void TSpecEmu::StartPagedMemory(std::span<const std::uint8_t, 0x4000> editorRom,
                                std::span<const std::uint8_t, 0x4000> basicRom) {
  machine_->paging = std::make_unique<MemoryPaging>(editorRom, basicRom);
  machine_->paging->Reset(machine_->memory);
}
bool TSpecEmu::BasicRomPaged() const { return !machine_->paging || machine_->paging->BasicRomPaged(); }
ScreenMemory TSpecEmu::ShownScreen() const {
  if (!machine_->paging) return ScreenMemory(machine_->memory.data() + 0x4000, ScreenMemory::extent);
  return ScreenMemory(machine_->paging->ShownScreen(machine_->memory).data(), ScreenMemory::extent);
}

void TSpecEmu::SetFrameSink(FrameSink sink) { machine_->sink = std::move(sink); }

void TSpecEmu::SetBandLimitedOutput(int sampleRate, PcmSink sink) {
  Machine& m = *machine_;
  m.pcmSink = std::move(sink);
  if (sampleRate == 0) m.synth = BandLimitedSynth{};
  else m.synth.Configure(sampleRate, FactsOf(m.timing).tstatesPerSecond);
}
int TSpecEmu::BandLimitedRate() const { return machine_->synth.SampleRate(); }
FrameSamples TSpecEmu::LastFrame() const {
  return FrameSamples(machine_->lastFrame.data(), machine_->lastFrameSize);
}

void TSpecEmu::SetVolume(int percent) {
  if (percent >= 0 && percent <= 100) machine_->volume = percent;
}
int TSpecEmu::Volume() const { return machine_->volume; }
int TSpecEmu::BorderColour() const { return machine_->border; }

void TSpecEmu::SetTrap(std::uint16_t address, TEmuEvent handler) {
  machine_->trap = handler;
  machine_->hooks.SetTrap(address);
}
void TSpecEmu::ClearTrap() {
  machine_->trap = {};
  machine_->hooks.SetTrap(std::nullopt);
}

std::uint64_t TSpecEmu::SpeakerEdges() const { return machine_->sampler.Edges(); }
std::uint8_t TSpecEmu::BeeperLevel() const { return machine_->sampler.High() ? kLevelHigh : kLevelLow; }

void TSpecEmu::ClearSampleBuffer() {
  machine_->sampler.Restart();
  machine_->synth.Restart();
  machine_->blockStart = machine_->Regs().countdown;
}

bool TSpecEmu::StartWavCapture(const std::string& fileName, std::uint32_t length) {
  return machine_->wav.Start(fileName, length);
}
bool TSpecEmu::FinishWavCapture() { return machine_->wav.Finish(); }
bool TSpecEmu::WavCaptureActive() const { return machine_->wav.Active(); }
const std::string& TSpecEmu::WavCaptureFileName() const { return machine_->wav.FileName(); }
std::uint32_t TSpecEmu::WavBytesWritten() const { return machine_->wav.BytesWritten(); }
bool TSpecEmu::WavCaptureFailed() const { return machine_->wav.Failed(); }
int TSpecEmu::WavCaptureError() const { return machine_->wav.Error(); }

void TSpecEmu::SetStartPosition(int position) { machine_->startPosition = position; }
int TSpecEmu::StartPosition() const { return machine_->startPosition; }

void TSpecEmu::LoadEngineImage(const EngineImage& image, int engineIndex) {
  machine_->memory = image.memory;
  machine_->hooks.Install(image);
  machine_->engineIndex = engineIndex;
}
int TSpecEmu::EngineIndex() const { return machine_->engineIndex; }
void TSpecEmu::SetEngineIndex(int engineIndex) { machine_->engineIndex = engineIndex; }

}  // namespace trillix
