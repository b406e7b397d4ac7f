#include "machine/TapeRun.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <span>

#include "machine/Machine48K.h"
#include "machine/MachineRoms.h"
#include "machine/Rom48.h"
#include "machine/TapeTrap.h"

namespace trillix {
namespace {

// ROM system variables.
constexpr std::uint16_t kLastKey = 0x5C08;   // LAST_K
constexpr std::uint16_t kErrorReport = 0x5C3A;  // ERR_NR
constexpr std::uint16_t kFlags = 0x5C3B;     // FLAGS; bit 5: a new key in LAST_K
constexpr std::uint16_t kFrames = 0x5C78;    // FRAMES, counted by the ROM's interrupt
constexpr std::uint8_t kNewKey = 0x20;

// LOAD "" ENTER as the 48K editor receives it from the keyboard routine (LOAD is a
// token); on the 128K and the Pentagon, ENTER picks the menu's first choice, the Tape
// Loader.
constexpr std::uint8_t kLoadCommand[] = {0xEF, '"', '"', 0x0D};
constexpr std::uint8_t kTapeLoaderChoice[] = {0x0D};

// The ROM is in its editor once its interrupt has counted a few frames.
constexpr int kEditorReadyFrames = 10;

}  // namespace

TapeRunResult RunTape(std::vector<TapeBlock> blocks, const TapeRunOptions& options) {
  TapeRunResult result;
  TSpecEmu emu;
  emu.SetTiming(options.timing);
  const std::optional<PagedRoms> roms = PagedRomsOf(options.timing);
  if (roms) {
    emu.StartPagedMemory(roms->editor, roms->basic);
  } else {
    const auto rom = Rom48();
    std::copy(rom.begin(), rom.end(), emu.Memory().begin());
  }
  const std::span<const std::uint8_t> keys = roms ? std::span<const std::uint8_t>(kTapeLoaderChoice)
                                                  : std::span<const std::uint8_t>(kLoadCommand);
  emu.Regs().pc = 0;
  if (options.connectSound) options.connectSound(emu);
  TapeTrap trap(std::move(blocks));
  trap.Install(emu);

  const MachineTimingFacts& facts = FactsOf(options.timing);
  const auto frames = static_cast<std::uint64_t>(
      std::ceil(std::max(options.seconds, 0.0) * facts.tstatesPerSecond / facts.tstatesPerFrame));
  std::size_t typed = 0;
  for (std::uint64_t frame = 0; frame < frames; ++frame) {
    emu.Run(true);
    if (typed < keys.size() && emu.Peek(kFrames) >= kEditorReadyFrames && !(emu.Peek(kFlags) & kNewKey)) {
      emu.Poke(kLastKey, keys[typed++]);
      emu.Poke(kFlags, emu.Peek(kFlags) | kNewKey);
    }
    if (frame + 1 == frames) result.screen = DrawScreen(emu.ShownScreen(), emu.BorderColour(), FlashInverted(frame));
    if (options.progress && !options.progress(frame + 1, frames)) break;
  }
  if (options.disconnectSound) options.disconnectSound(emu);
  result.blocksRead = trap.BlocksRead();
  result.tapeRanOut = trap.RanOut();
  result.blockFailure = trap.LastFailure();
  result.errorReport = emu.Peek(kErrorReport);
  return result;
}

std::string RomReportText(std::uint8_t errorReport) {
  static constexpr const char* kReports[] = {
      "0 OK", "1 NEXT without FOR", "2 Variable not found", "3 Subscript wrong", "4 Out of memory",
      "5 Out of screen", "6 Number too big", "7 RETURN without GOSUB", "8 End of file", "9 STOP statement",
      "A Invalid argument", "B Integer out of range", "C Nonsense in BASIC", "D BREAK - CONT repeats",
      "E Out of DATA", "F Invalid file name", "G No room for line", "H STOP in INPUT",
      "I FOR without NEXT", "J Invalid I/O device", "K Invalid colour", "L BREAK into program",
      "M RAMTOP no good", "N Statement lost", "O Invalid stream", "P FN without DEF",
      "Q Parameter error", "R Tape loading error"};
  const int code = errorReport == 0xFF ? 0 : errorReport + 1;
  return code < static_cast<int>(std::size(kReports)) ? kReports[code] : "report " + std::to_string(code);
}

}  // namespace trillix
