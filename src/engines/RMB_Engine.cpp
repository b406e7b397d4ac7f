#include "engines/RMB_Engine.h"

#include <algorithm>

#include "song/STSong.h"

namespace trillix {

namespace {

constexpr std::string_view kCredits[] = {
    "Plays each row as alternating short beeps of both channels through the",
    "Spectrum ROM's own BEEP routine; written for Trillix.",
};

std::int64_t BeepPairs(std::int64_t tempo) { return std::max<std::int64_t>(1, 17 - tempo); }

RowBytes RomBeepRow(const TPattern& pattern, int row, int transpose) {
  return {RomBeepNoteByte(pattern.Chan1[row], transpose),
          RomBeepNoteByte(pattern.Chan2[row], transpose)};
}

constexpr PatternListFormat kFormat{
    .tempoValue = BeepPairs,
    .rowBytes = RomBeepRow,
    .endMarker = 0,
    .mergeComparesDrums = false,
    .headerPrefix = "                          DEFB ",
    .listFirstPrefix = "PATTERNDATA:              DEFW PAT",
    .listNextPrefix = "                          DEFW PAT",
    .comment1 = "; *** Pattern data consists of pairs of note values CH1,CH2 with a single $0 to",
    .comment2 = "; *** mark the end of the pattern, and $01 for a rest",
    .tempoPrefix = "                          DEFB ",
    .rowPrefix = "                          DEFB ",
    .endLine = "                          DEFB $0",
};

}  // namespace

std::uint8_t RomBeepNoteByte(std::uint8_t value, int transpose) {
  if (value == kNoteEmpty || value == kNoteRest) return 1;
  const int step = NoteStep(value) + transpose;
  if (step < 0 || step > 59) return 1;
  return static_cast<std::uint8_t>(step + 60);
}

const PatternListFormat& RMB_Engine::Format() const { return kFormat; }

std::span<const std::string_view> RMB_Engine::Credits() const { return kCredits; }

void RMB_Engine::EmitPlayerCode(AsmWriter& asm_, const EngineOptions& options, bool) const {
  static constexpr std::string_view kExit[] = {"EI", "RET"};
  // Interrupts stay enabled: BEEP and the rests' HALTs need them.
  static constexpr std::string_view kInterruptMode1[] = {"IM 1", "EI"};
  static constexpr std::string_view kEnable[] = {"EI"};
  EmitCompiledEntry(asm_, options.playerMode,
                    {.keyLoop = kInterruptMode1,
                     .continuousLoop = kEnable,
                     .nextRow = "EI",
                     .exit = kExit});
  EmitPositionWalk(asm_, options.loopAtEnd, kExit);
  asm_("LD A,(TEMPO)", "beep pairs per row");
  asm_("LD B,A");
  asm_.Label("BEEP_PAIR", "PUSH BC");
  asm_("PUSH DE");
  asm_("LD A,D");
  asm_("CALL PLAY_BEEP", "channel 1");
  asm_("POP DE");
  asm_("PUSH DE");
  asm_("LD A,E");
  asm_("CALL PLAY_BEEP", "channel 2");
  asm_("POP DE");
  asm_("POP BC");
  asm_("DJNZ BEEP_PAIR");
  asm_("RET");

  // A = note byte: 1 rests for two interrupts and a short delay, any other byte beeps
  // for 1/50 s at (byte - 60) semitones above middle C.
  asm_.Blank();
  asm_.Label("PLAY_BEEP", "CP 1");
  asm_("JR NZ,SOUND_BEEP");
  asm_("HALT");
  asm_("HALT");
  asm_("LD B,255");
  asm_.Label("REST_DELAY", "DJNZ REST_DELAY");
  asm_("RET");
  asm_.Label("SOUND_BEEP", "PUSH AF");
  asm_("RST $28", "calculator: stack the duration");
  asm_("DEFB $34", "stack a literal:");
  asm_("DEFB $EB,$23,$D7,$0A,$3D", "0.02 seconds");
  asm_("DEFB $38", "end of calculation");
  asm_("POP AF");
  asm_("CALL ROM_STACK_A", "the note byte");
  asm_("LD A,60");
  asm_("CALL ROM_STACK_A");
  asm_("RST $28", "calculator: byte - 60 = the pitch");
  asm_("DEFB $03", "subtract");
  asm_("DEFB $38", "end of calculation");
  asm_("JP ROM_BEEP", "BEEP returns to our caller");
  asm_.Blank();
  asm_.Label("ROM_STACK_A", "EQU $2D28");
  asm_.Label("ROM_BEEP", "EQU $03F8");
  EmitVariables(asm_);
}

}  // namespace trillix
