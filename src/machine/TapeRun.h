#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "machine/MachineTiming.h"
#include "machine/ScreenImage.h"
#include "machine/TapeFile.h"

namespace trillix {

class TSpecEmu;

struct TapeRunOptions {
  MachineTiming timing = kDefaultListeningTiming;
  double seconds = 30;  // emulated time from power-on
  // Called once before power-on to connect the machine's sound to where it goes (a frame
  // sink, a recorder), so that a run of any length is heard or written as it goes.
  std::function<void(TSpecEmu&)> connectSound;
  // Called once after the last frame, while the machine still exists, to complete it.
  std::function<void(TSpecEmu&)> disconnectSound;
  // Called after every frame with the frames run and the frames to run; false ends the
  // run there.
  std::function<bool(std::uint64_t done, std::uint64_t total)> progress;
};

struct TapeRunResult {
  ScreenImage screen;                 // as the last frame left it
  std::size_t blocksRead = 0;
  bool tapeRanOut = false;     // the ROM asked for a block after the last one
  std::string blockFailure;    // why the last failed block failed, if any did
  std::uint8_t errorReport = 0xFF;  // the ROM's ERR_NR: 0xFF OK, 0x1A "R Tape loading error"
};

// Switches on the machine of the timing model with its ROMs (the 48K's for the 48K and
// the ideal machine), once its editor is ready types LOAD "" and ENTER on the 48K or
// picks the Tape Loader from the 128K's and the Pentagon's menu, plays the tape into the
// 48K BASIC ROM's loader, and runs for the given time. Whatever the loaded program does next (its BASIC loader, its machine code) runs
// as on the real machine.
TapeRunResult RunTape(std::vector<TapeBlock> blocks, const TapeRunOptions& options);

// The text of a ROM error report code (ERR_NR), e.g. "R Tape loading error".
std::string RomReportText(std::uint8_t errorReport);

}  // namespace trillix
