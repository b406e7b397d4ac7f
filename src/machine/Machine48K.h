#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>

#include "machine/EngineImage.h"
#include "machine/FrameTiming.h"
#include "machine/MachineTiming.h"
#include "machine/ScreenImage.h"
#include "machine/WavCapture.h"
#include "machine/Z80Registers.h"

namespace trillix {

// The samples of one frame: 882 with ideal timing; with a real machine's timing as many as
// its clock completes (880 or 881 on the 48K, 881 or 882 on the 128K, 903 or 904 on the
// Pentagon).
using FrameSamples = std::span<const std::uint8_t>;

// An emulator event: a plain callback with the context pointer it was assigned with.
struct TEmuEvent {
  void (*handler)(void* context) = nullptr;
  void* context = nullptr;
  void operator()() const {
    if (handler) handler(context);
  }
};

// The emulated 48K Spectrum: Z80, 64 KB memory (0x0000-0x3FFF write protected for the
// processor), the beeper on even ports, a frame of 69888 T-states with the maskable
// interrupt at its end (its line held for the model's interrupt length), and a sampler that turns the speaker into unsigned 8-bit samples
// at 44100 Hz. Timing is ideal (no contention, 50 frames a second, 882 samples each)
// until SetTiming picks another model. For running tapes on the 128K and the Pentagon,
// StartPagedMemory adds their ROMs and paged RAM.
class TSpecEmu {
 public:
  TSpecEmu();
  ~TSpecEmu();
  TSpecEmu(const TSpecEmu&) = delete;
  TSpecEmu& operator=(const TSpecEmu&) = delete;

  // A copy of the whole machine state (processor, memory, sampler, timing, hooks, start
  // position, volume) that runs on exactly as this one would. It starts with no frame or
  // band-limited sink, no event handlers, no trap and no WAV capture.
  std::unique_ptr<TSpecEmu> Clone() const;

  // Processor state; set PC and SP here before the first Run.
  Z80Registers& Regs();
  const Z80Registers& Regs() const;

  // Switches the timing model; the processor state and the position in the frame carry
  // over and the sampler starts its block afresh.
  void SetTiming(MachineTiming timing);
  MachineTiming Timing() const;
  // The T-states of one frame in the current model.
  std::int32_t FrameLength() const;

  // Makes this a 128K: clears RAM, pages the editor ROM (ROM 0) in and obeys the paging
  // port from now on. The ROMs must outlive the emulator.
  void StartPagedMemory(std::span<const std::uint8_t, 0x4000> editorRom,
                        std::span<const std::uint8_t, 0x4000> basicRom);
  // The 48K BASIC ROM is paged in (always so without paging).
  bool BasicRomPaged() const;
  // The screen the ULA shows (bank 5 or 7 on the 128K).
  ScreenMemory ShownScreen() const;

  // Raw memory access for loaders and tests; Poke writes anywhere, ROM area included.
  std::uint8_t Peek(std::uint16_t address) const;
  void Poke(std::uint16_t address, std::uint8_t value);
  std::array<std::uint8_t, 0x10000>& Memory();
  const std::array<std::uint8_t, 0x10000>& Memory() const;

  // With toFrameEnd, runs until the frame's T-states are used up and then ends the frame
  // (interrupt, samples to the sink or the WAV capture); otherwise runs one instruction,
  // or only the end of the frame when its T-states are already used up.
  void Run(bool toFrameEnd);

  // Events, fired synchronously before the instruction at the loaded image's hooks.
  // A handler must not call Run.
  TEmuEvent OnPatternStart;
  TEmuEvent OnTick;

  // Calls `handler` before the instruction at `address` (one trap at a time, kept when an
  // engine image is loaded). The handler may change registers and memory, PC included;
  // execution goes on at the PC it leaves. It must not call Run.
  void SetTrap(std::uint16_t address, TEmuEvent handler);
  void ClearTrap();

  // Receives the samples of each finished frame unless WAV capture is on. Real-time
  // playback queues them on the sound device and paces itself there.
  using FrameSink = std::function<void(FrameSamples)>;
  void SetFrameSink(FrameSink sink);
  // Band-limited output beside the classic sampler: at each frame's end `sink` receives
  // the frame's samples at `sampleRate` (floats, 1.0 full scale, scaled by the volume; a
  // real machine's frames give a varying count). A rate of 0 switches it off. The output
  // starts afresh, and follows later timing changes.
  using PcmSink = std::function<void(std::span<const float>)>;
  void SetBandLimitedOutput(int sampleRate, PcmSink sink);
  int BandLimitedRate() const;  // 0: off
  // The samples of the frame finished last (with volume, or without it while capturing).
  FrameSamples LastFrame() const;

  // Percentage 0-100; other values are ignored.
  void SetVolume(int percent);
  int Volume() const;
  std::uint8_t BeeperLevel() const;  // 128 low, 159 high
  std::uint64_t SpeakerEdges() const;  // level changes of the speaker so far
  int BorderColour() const;          // 0-7, from the last write to an even port
  // Forgets the samples gathered so far in this frame: the rest of the frame is sampled
  // from the start of its block, and what is not reached stays silent.
  void ClearSampleBuffer();

  // Starts writing frames to a WAV file (closing any capture still open); an empty name
  // switches capture off. Returns false, with capture off and the name cleared, when the
  // file cannot be created. Samples past `length` bytes are left out of the file.
  bool StartWavCapture(const std::string& fileName, std::uint32_t length = WavCapture::kUnlimited);
  // Fills in the header's size fields and closes the file; false if writing failed.
  bool FinishWavCapture();
  bool WavCaptureActive() const;
  const std::string& WavCaptureFileName() const;
  std::uint32_t WavBytesWritten() const;
  // A write to the capture file failed; the byte count stops growing from then on.
  bool WavCaptureFailed() const;
  // The errno of the capture's first failed write (0: none, or not known).
  int WavCaptureError() const;

  // The song position the Savage channel-start hook applies (0: none).
  void SetStartPosition(int position);
  int StartPosition() const;

  // Copies the image, installs its hooks and remembers the index.
  void LoadEngineImage(const EngineImage& image, int engineIndex);
  int EngineIndex() const;
  void SetEngineIndex(int engineIndex);  // keeps memory and hooks as they are

 private:
  struct Machine;
  std::unique_ptr<Machine> machine_;
};

}  // namespace trillix
