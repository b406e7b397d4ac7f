#pragma once
// Running players in the emulated machine: assembling a program, loading it beside the
// ROM, stepping it one instruction at a time with a T-state clock, and recording the
// speaker's edges and the places the player passes.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "assembler/AsmLabels.h"
#include "machine/Machine48K.h"
#include "engines/Engine.h"
#include "song/STSong.h"

namespace trillix::test {

struct AssembledProgram {
  bool ok = false;
  std::vector<std::string> errors;
  std::vector<std::uint8_t> bytes;
  LabelTable labels;
  std::uint16_t Label(const std::string& name) const;  // fails the test when missing
};

AssembledProgram Assemble(const LineList& lines);

// The compile pipeline's full program source of the engine for the song.
LineList ProgramSource(const TEngine& engine, const TSTSong& song, const EngineOptions& options,
                       int address, int border = 0, int vectorTable = 0xFE00);
// That program, assembled.
AssembledProgram AssembleProgram(const TEngine& engine, const TSTSong& song,
                                 const EngineOptions& options, int address);

std::unique_ptr<TSTSong> NewSong();

// A song of one pattern (number 0) filled by rows of {chan1, chan2, drum}.
struct Row {
  std::uint8_t chan1 = kNoteEmpty;
  std::uint8_t chan2 = kNoteEmpty;
  std::uint8_t drum = kDrumNone;
};
void SetPattern(TSTSong& song, int number, int tempo, const std::vector<Row>& rows);

// The emulated machine with a T-state clock.
class Machine {
 public:
  static constexpr std::uint16_t kReturnTrap = 0x7F00;  // JR to itself: "back in the caller"

  Machine();  // the ROM in memory, nothing else
  TSpecEmu emu;
  std::uint64_t now = 0;               // T-states run so far
  std::vector<std::uint64_t> edges;    // times of speaker level changes
  std::vector<std::uint64_t> patternStarts, ticks;  // times of the emulator's events

  // Runs the ROM from reset until BASIC waits for a key, so its system variables are set.
  void BootRom();
  void Load(const AssembledProgram& program, std::uint16_t address);
  // Calls address with a return address at the trap; SP as given.
  void Call(std::uint16_t address, std::uint16_t sp = 0x7FF0);
  bool Returned() const { return emu.Regs().pc == kReturnTrap; }
  // Runs the emulator's engine image with the events recorded (PC = 0x8000, SP = 0x7FF0).
  void StartImage();

  // Runs one instruction (ending the frame first when it is used up).
  void Step();
  // Steps until done() or until limit T-states have passed; true when done() held.
  bool RunUntil(const std::function<bool()>& done, std::uint64_t limit);
  // Steps until PC reaches address (before it runs), at most limit T-states.
  bool RunTo(std::uint16_t address, std::uint64_t limit);
  // Edges at or after a time.
  std::vector<std::uint64_t> EdgesSince(std::uint64_t from) const;
};

}  // namespace trillix::test
