#include "engines/MSD_Engine.h"

#include <string>

#include "engines/TMB_Engine.h"
#include "song/STSong.h"

namespace trillix {

namespace {

constexpr std::string_view kCredits[] = {
    "Two-channel beeper player written for Trillix: each channel sounds two square",
    "waves a pass apart; a drum replaces channel 2 with a falling sweep.",
};

RowBytes MusicStudioRow(const TPattern& pattern, int row, int transpose) {
  RowBytes bytes{MusicBoxLoopCount(pattern.Chan1[row], transpose, kMusicStudioNotes),
                 MusicBoxLoopCount(pattern.Chan2[row], transpose, kMusicStudioNotes)};
  const int drum = pattern.Drum[row] - kDrumBase;
  if (drum >= 1 && drum <= kDrumCount)
    bytes.chan2 = kMusicStudioDrumTable[static_cast<std::size_t>(drum - 1)];
  return bytes;
}

constexpr PatternListFormat kFormat{
    .tempoValue = [](std::int64_t tempo) { return 64 - 3 * tempo; },
    .rowBytes = MusicStudioRow,
    .endMarker = 0xFE,
    .mergeComparesDrums = true,
    .headerPrefix = "                    DEFB ",
    .listFirstPrefix = "PATTERNDATA:        DEFW      PAT",
    .listNextPrefix = "                    DEFW      PAT",
    .comment1 = "; *** Pattern data consists of pairs of frequency values CH1,CH2 with a single $FE to",
    .comment2 = "; *** Mark the end of the pattern, and $01 for a rest",
    .tempoPrefix = "         DEFB ",
    .rowPrefix = "             DEFB ",
    .endLine = "         DEFB $FE",
};

constexpr std::string_view kSaveAlternateHL[] = {"EXX", "PUSH HL"};
constexpr std::string_view kRestoreAndExit[] = {"POP HL", "EXX", "EI", "RET"};

// One channel's part of a pass, in the register set that holds it: H and L count down
// the two periods D and D - 1, E is the toggle mask (see CHANNEL_SETUP)
// and A the channel's output value. 51 T-states when no counter expires; an expiry of H
// adds 51 (50 with the drum's period step), an expiry of L adds 7.
void EmitChannelPass(AsmWriter& asm_, std::string_view channel) {
  const std::string name(channel);
  asm_("EXX");
  asm_("EX AF,AF'");
  asm_("OUT ($FE),A");
  asm_("DEC H");
  asm_("JR NZ," + name + "_H_KEEP");
  asm_("XOR E");
  asm_("LD H,D");
  asm_("BIT 5,E", "a drum?");
  asm_("JR Z," + name + "_H_NOTE");
  asm_("INC D", "the drum's period grows: a falling sweep");
  asm_.Label(name + "_H_NOTE", "NOP", "pads the expiry to 51 T-states");
  for (int i = 0; i < 6; ++i) asm_("NOP");
  asm_.Label(name + "_H_KEEP", "DEC L");
  asm_("JR NZ," + name + "_L_KEEP");
  asm_("XOR E");
  asm_("LD L,D");
  asm_("DEC L");
  asm_.Label(name + "_L_KEEP");
}

}  // namespace

const PatternListFormat& MSD_Engine::Format() const { return kFormat; }

std::span<const std::string_view> MSD_Engine::Credits() const { return kCredits; }

PlaybackHookLabels MSD_Engine::PlaybackHooks() const {
  return {{"PLAYBACK_FIRST_ROW", "NEXT_PATTERN"}, {"TONE_END"}};
}

void MSD_Engine::EmitPlayerCode(AsmWriter& asm_, const EngineOptions& options,
                                bool playback) const {
  // The player uses both register sets: every entry saves HL' for BASIC, every exit
  // restores it.
  if (playback) {
    EmitPlaybackStartUp(asm_, kSaveAlternateHL, kRestoreAndExit);
  } else {
    static constexpr std::string_view kDisableAndSave[] = {"DI", "EXX", "PUSH HL"};
    EmitCompiledEntry(asm_, options.playerMode,
                      {.start = kDisableAndSave,
                       .nextRow = "DI",
                       .nextRowSave = kSaveAlternateHL,
                       .exit = kRestoreAndExit});
  }
  EmitPositionWalk(asm_, options.loopAtEnd, kRestoreAndExit);
  asm_("LD A,E", "channel 2 in the alternate set");
  asm_("EXX");
  asm_("CALL CHANNEL_SETUP");
  asm_("EXX");
  asm_("LD A,D", "channel 1");
  asm_("CALL CHANNEL_SETUP");
  asm_("LD A,(TEMPO)");
  asm_("LD C,A");
  asm_("LD B,0");
  asm_("LD A,BORDER_COL");
  asm_("EX AF,AF'");
  asm_("LD A,BORDER_COL");
  // 115 T-states per pass when no counter expires: 51 per channel and 13 for DJNZ.
  asm_.Label("TONE_PASS");
  EmitChannelPass(asm_, "C2");
  EmitChannelPass(asm_, "C1");
  asm_("DJNZ TONE_PASS");
  asm_("DEC C");
  asm_("JP NZ,TONE_PASS");
  asm_.Label("TONE_END", "RET");

  // A = the channel's row byte: D = H = byte, L = byte - 1, E = the toggle mask: $10 for
  // the speaker, and bit 5 (a port bit nothing listens to) for a byte below 32, whose
  // period grows at every expiry of H. A rest (1) toggles bit 5 only: it is silent.
  asm_.Blank();
  asm_.Label("CHANNEL_SETUP", "LD D,A");
  asm_("LD H,A");
  asm_("LD L,A");
  asm_("DEC L");
  asm_("LD E,$20", "a rest");
  asm_("CP 1");
  asm_("RET Z");
  asm_("LD E,$30", "a drum");
  asm_("CP 32");
  asm_("RET C");
  asm_("LD E,$10", "a note");
  asm_("RET");
  EmitVariables(asm_);
}

}  // namespace trillix
