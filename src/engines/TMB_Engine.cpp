#include "engines/TMB_Engine.h"

#include <string>

#include "song/STSong.h"

namespace trillix {

namespace {

constexpr std::string_view kCredits[] = {
    "Two-channel beeper player written for Trillix: both channels share one",
    "96 T-state tone loop, each toggling the speaker after its own count of passes.",
};

// The four ends of a pass: after channel 2 expired or waited (A or B), channel 1 expired
// or waited (1 or 2). Each has its own tail so that no path needs a joining jump.
constexpr std::string_view kToneEnds[] = {"TONE_END_A1", "TONE_END_A2", "TONE_END_B1",
                                          "TONE_END_B2"};

RowBytes MusicBoxRow(const TPattern& pattern, int row, int transpose) {
  return {MusicBoxLoopCount(pattern.Chan1[row], transpose, kMusicBoxNoteTable.size()),
          MusicBoxLoopCount(pattern.Chan2[row], transpose, kMusicBoxNoteTable.size())};
}

constexpr PatternListFormat kFormat{
    .tempoValue = [](std::int64_t tempo) { return 2 * tempo + 210; },
    .rowBytes = MusicBoxRow,
    .endMarker = 0,
    .mergeComparesDrums = false,
    .headerPrefix = "                    DEFB ",
    .listFirstPrefix = "PATTERNDATA:        DEFW      PAT",
    .listNextPrefix = "                    DEFW      PAT",
    .comment1 = "; *** Pattern data consists of pairs of frequency values CH1,CH2 with a single $0 to",
    .comment2 = "; *** Mark the end of the pattern, and $01 for a rest",
    .tempoPrefix = "         DEFB ",
    .rowPrefix = "             DEFB ",
    .endLine = "         DEFB $0",
};

// Channel 1's half of a pass and the pass's tail (copy c of two): 29 T-states, then 8 on
// either path, then the tail. The pass counter B steps with DJNZ; every 256 passes C
// steps, skipping the two NOPs at TONE_TOP, so those 256 passes take one T-state more.
void EmitChannel1AndTails(AsmWriter& asm_, char copy, std::string_view end1,
                          std::string_view end2) {
  const std::string wait = std::string("CH1_WAIT_") + copy;
  asm_("EX AF,AF'", "channel 1");
  asm_("DEC L");
  asm_("OUT ($FE),A");
  asm_("JP NZ," + wait);
  asm_("LD L,H", "expired: reload, toggle for the next pass");
  asm_("XOR D");
  asm_("DJNZ TONE_TOP");
  asm_("INC C");
  asm_("JP NZ,TONE_PASS");
  asm_.Label(end1, "RET");
  asm_.Label(wait, "NOP");
  asm_("NOP");
  asm_("DJNZ TONE_TOP");
  asm_("INC C");
  asm_("JP NZ,TONE_PASS");
  asm_.Label(end2, "RET");
}

}  // namespace

std::uint8_t MusicBoxLoopCount(std::uint8_t value, int transpose, std::size_t tableSize) {
  if (value == kNoteEmpty || value == kNoteRest) return 1;
  const int index = value + transpose;
  if (index < 0 || index >= static_cast<int>(tableSize)) return 1;
  return kMusicBoxNoteTable[static_cast<std::size_t>(index)];
}

const PatternListFormat& TMB_Engine::Format() const { return kFormat; }

std::span<const std::string_view> TMB_Engine::Credits() const { return kCredits; }

PlaybackHookLabels TMB_Engine::PlaybackHooks() const {
  PlaybackHookLabels hooks{{"PLAYBACK_FIRST_ROW", "NEXT_PATTERN"}, {}};
  for (std::string_view end : kToneEnds) hooks.tick.emplace_back(end);
  hooks.tick.emplace_back("SILENCE_END");
  return hooks;
}

void TMB_Engine::EmitPlayerCode(AsmWriter& asm_, const EngineOptions& options,
                                bool playback) const {
  static constexpr std::string_view kExit[] = {"EI", "RET"};
  if (playback) {
    EmitPlaybackStartUp(asm_, {}, kExit);
  } else {
    static constexpr std::string_view kDisable[] = {"DI"};
    EmitCompiledEntry(asm_, options.playerMode,
                      {.start = kDisable, .nextRow = "DI", .exit = kExit});
  }
  EmitPositionWalk(asm_, options.loopAtEnd, kExit);
  asm_("LD A,D");
  asm_("CP 1");
  asm_("JR NZ,OUTPUT_NOTE");
  asm_("LD A,E");
  asm_("CP 1");
  asm_("JP Z,PLAY_SILENCE", "both channels rest");

  asm_.Blank();
  asm_.Label("OUTPUT_NOTE", "LD H,D", "channel 1 count");
  asm_("LD L,1");
  asm_("LD IXH,E", "channel 2 count");
  asm_("LD E,1");
  asm_("LD D,$10", "the speaker bit");
  asm_("LD A,(TEMPO)");
  asm_("LD C,A");
  asm_("LD B,0");
  asm_("LD A,BORDER_COL");
  asm_("EX AF,AF'");
  asm_("LD A,BORDER_COL");
  // 96 T-states on every path: 8 + 19 + 19 (channel 2) + 29 + 8 (channel 1) + 13.
  asm_.Label("TONE_TOP", "NOP");
  asm_("NOP");
  asm_.Label("TONE_PASS", "EX AF,AF'", "channel 2");
  asm_("DEC E");
  asm_("OUT ($FE),A");
  asm_("JR NZ,CH2_WAIT");
  asm_("LD E,IXH", "expired: reload, toggle for the next pass");
  asm_("XOR D");
  EmitChannel1AndTails(asm_, 'A', kToneEnds[0], kToneEnds[1]);
  asm_.Label("CH2_WAIT", "JR Z,TONE_PASS", "never taken: pads the wait to 19");
  EmitChannel1AndTails(asm_, 'B', kToneEnds[2], kToneEnds[3]);

  // Silence: (255 - TEMPO) * 256 passes of 93 T-states that output nothing.
  asm_.Blank();
  asm_.Label("PLAY_SILENCE", "PUSH BC");
  asm_("PUSH AF");
  asm_("LD A,(TEMPO)");
  asm_("CPL");
  asm_("LD C,A");
  asm_("LD B,0");
  asm_("LD HL,0", "ROM: the shifts change nothing");
  asm_.Label("SILENCE_LOOP", "SRL (HL)");
  asm_("SRL (HL)");
  asm_("SRL (HL)");
  asm_("PUSH HL");
  asm_("POP HL");
  asm_("LD A,(HL)");
  asm_("LD A,(HL)");
  asm_("DJNZ SILENCE_LOOP");
  asm_("DEC C");
  asm_("JR NZ,SILENCE_LOOP");
  asm_("POP AF");
  asm_("POP BC");
  asm_.Label("SILENCE_END", "RET");
  EmitVariables(asm_);
}

}  // namespace trillix
