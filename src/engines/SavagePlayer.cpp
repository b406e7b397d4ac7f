// The Savage player routine as assembly text.
//
// Layout of the work: START installs an IM 2 vector table whose every entry leads to
// $FFF4 (through a JR at $FFFF that takes its offset from the ROM's first byte), and
// calls INIT_MUSIC and PLAY_MUSIC. PLAY_MUSIC turns the interrupt's landing place into a
// JP to ISR_1 or ISR_2, processes the first row and enters the generator loop, which runs
// until an interrupt ends it. Row processing always runs inside an interrupt routine; it
// resets the stack and restarts the generator instead of returning into it.
//
// Generator registers: channel 0 in the main set, channel 1 in the alternate set, each
// with B = counter, C = glissando, HL = current half-period (H whole, L fraction),
// DE = the other half-period, A = the channel's output value.
#include <string>

#include "engines/EngineText.h"
#include "engines/SVG_Engine.h"

namespace trillix {

namespace {

struct Equate {
  std::string_view name;
  int offset;
};

// Offsets in the 17-byte channel status block.
constexpr Equate kChannelFields[] = {
    {"CHAN_DATA", 0},           {"CHAN_PATT_TBL_ADR", 2},     {"CHAN_CURPOS", 4},
    {"CHAN_ENDPOS", 5},         {"CHAN_SONGLOOPPOS", 6},      {"CHAN_TRANSPOSE", 7},
    {"CHAN_NOTE_LEN_REMAIN", 8}, {"CHAN_NOTE_LEN_TOTAL", 9},  {"CHAN_GENFX", 10},
    {"CHAN_SKEW_PARAM", 11},    {"CHAN_CHANNEL_ON", 12},      {"CHAN_ORN_BASE", 13},
    {"CHAN_ORN_COUNT", 14},     {"CHAN_NOTE", 15},            {"CHAN_SKEW_XORING", 16},
};
constexpr int kChannelBlockSize = 17;

std::string Ix(std::string_view field) { return "(IX+" + std::string(field) + ")"; }

// Drum count and half-period mask of drums 1..5.
constexpr std::string_view kDrumParameters = "DEFB $20,$0F,$CF,$3F,$28,$3F,$C0,$A1,$E0,$1F";

constexpr std::string_view kFrequencyTable[] = {
    "DEFW  $D8D8,$CC00,$00C0,$B6B5,$ACAB,$A2A1,$9998,$9090,$8888,$8180,$7979,$7372",
    "DEFW  $6C6C,$6666,$6060,$5B5A,$5655,$5151,$4D4C,$4848,$4444,$4040,$3D3C,$3939",
    "DEFW  $3636,$3333,$3030,$2E2D,$2B2B,$2928,$2626,$2424,$2222,$2020,$1F1E,$1D1C",
    "DEFW  $1B1B,$1A19,$1818,$1716,$1615,$1414,$1313,$1212,$1111,$1010,$0F0F,$0F0E",
    "DEFW  $0E0D,$0D0C,$0C0C,$0C0B,$0B0A,$0A0A,$0A09,$0909,$0908,$0808,$0807,$0707",
};

void EmitStart(AsmWriter& asm_) {
  asm_.Label("START", "PUSH AF");
  asm_("LD HL,VECTOR_TABLE_LOC", "every vector reads $FFFF");
  asm_("LD (HL),$FF");
  asm_("LD DE,VECTOR_TABLE_LOC + 1");
  asm_("LD BC,256");
  asm_("LDIR");
  asm_("LD A,$18", "JR at $FFFF: lands on $FFF4");
  asm_("LD ($FFFF),A");
  asm_("LD A,$C3", "JP ISR_0 at $FFF4");
  asm_("LD ($FFF4),A");
  asm_("LD HL,ISR_0");
  asm_("LD ($FFF5),HL");
  asm_("LD A,VECTOR_TABLE_LOC / 256");
  asm_("LD I,A");
  asm_("IM 2");
  asm_("EI");
  asm_("POP AF");
  asm_("CALL INIT_MUSIC");
  asm_("CALL PLAY_MUSIC");
  asm_("IM 1", "back to BASIC");
  asm_("LD IY,$5C3A");
  asm_("EXX");
  asm_("LD HL,$2758");
  asm_("EXX");
  asm_("EI");
  asm_("RET");
  asm_.Label("ISR_0", "EI");
  asm_("RET");
}

void EmitInit(AsmWriter& asm_) {
  asm_.Blank();
  asm_.Label("INIT_MUSIC", "LD HL,SONG_INITDATA_0");
  asm_("LD IX,CHAN_0_DATA");
  asm_.Label("INIT_BLOCK", "LD A,(HL)");
  asm_("LD " + Ix("CHAN_ENDPOS") + ",A");
  asm_("INC HL");
  asm_("LD A,(HL)");
  asm_("LD " + Ix("CHAN_SONGLOOPPOS") + ",A");
  asm_("INC HL");
  asm_("LD E,(HL)", "the block's pattern list");
  asm_("INC HL");
  asm_("LD D,(HL)");
  asm_("INC HL");
  asm_("LD " + Ix("CHAN_PATT_TBL_ADR") + ",E");
  asm_("LD (IX+CHAN_PATT_TBL_ADR+1),D");
  asm_("LD A,(DE)", "its first pattern");
  asm_("LD " + Ix("CHAN_DATA") + ",A");
  asm_("INC DE");
  asm_("LD A,(DE)");
  asm_("LD (IX+CHAN_DATA+1),A");
  asm_("LD " + Ix("CHAN_NOTE_LEN_REMAIN") + ",1");
  asm_("XOR A");
  asm_("LD " + Ix("CHAN_CURPOS") + ",A");
  asm_("LD " + Ix("CHAN_TRANSPOSE") + ",A");
  // The drum block ends with $FF where a channel block holds its note length.
  asm_.Label("INIT_CHANNEL_DONE", "LD A,(IX+CHAN_NOTE_LEN_TOTAL)");
  asm_("INC A");
  asm_("JR Z,INIT_ORNAMENTS");
  asm_("XOR A");
  asm_("LD " + Ix("CHAN_SKEW_XORING") + ",A");
  asm_("LD " + Ix("CHAN_SKEW_PARAM") + ",A");
  asm_("LD " + Ix("CHAN_ORN_BASE") + ",A");
  asm_("LD DE," + std::to_string(kChannelBlockSize));
  asm_("ADD IX,DE");
  asm_("JR INIT_BLOCK");
  asm_.Label("INIT_ORNAMENTS", "LD E,(HL)");
  asm_("INC HL");
  asm_("LD D,(HL)");
  asm_("INC HL");
  asm_("LD (ORN_OFFSETS_ADR),DE");
  asm_("LD E,(HL)");
  asm_("INC HL");
  asm_("LD D,(HL)");
  asm_("LD (ORN_DATA_ADR),DE");
  asm_("XOR A", "the song is running");
  asm_("LD (SONG_ENDED),A");
  asm_("RET");
}

void EmitPlayMusic(AsmWriter& asm_) {
  asm_.Blank();
  asm_.Label("PLAY_MUSIC", "DI");
  asm_("EX AF,AF'");
  asm_("PUSH AF");
  asm_("EX AF,AF'");
  asm_("LD A,(SONG_ENDED)");
  asm_("OR A");
  asm_("JR Z,PLAY_BEGIN");
  asm_("EX AF,AF'", "ended: nothing to play until INIT_MUSIC");
  asm_("POP AF");
  asm_("EX AF,AF'");
  asm_("EI");
  asm_("RET");
  asm_.Label("PLAY_BEGIN", "PUSH IX");
  asm_("PUSH IY");
  asm_("EXX");
  asm_("PUSH BC");
  asm_("PUSH DE");
  asm_("PUSH HL");
  asm_("EXX");
  // Where the interrupt lands: $FFF4 behind a table of $FF, else v * 257.
  asm_("LD A,I");
  asm_("LD H,A");
  asm_("LD L,0");
  asm_("LD A,(HL)");
  asm_("LD HL,$FFF4");
  asm_("CP $FF");
  asm_("JR Z,PLAY_LANDING");
  asm_("LD H,A");
  asm_("LD L,A");
  asm_.Label("PLAY_LANDING", "LD (LANDING_ADR),HL");
  asm_("LD A,(HL)", "keep the three bytes there");
  asm_("LD (LANDING_SAVE),A");
  asm_("LD (HL),$C3", "JP to the interrupt routine");
  asm_("INC HL");
  asm_("LD (ISR_VECTOR),HL");
  asm_("LD E,(HL)");
  asm_("INC HL");
  asm_("LD D,(HL)");
  asm_("LD (LANDING_SAVE+1),DE");
  asm_("LD (SAVE_SP),SP");
  asm_("LD HL,(CHAN_0_DATA)", "frames per row from channel 1's tempo byte");
  asm_("LD A,(HL)");
  asm_("LD (QNT_VAL),A");
  asm_("INC HL");
  asm_("LD (CHAN_0_DATA),HL");
  asm_("LD HL,(CHAN_1_DATA)", "channel 2 skips its own");
  asm_("INC HL");
  asm_("LD (CHAN_1_DATA),HL");
  asm_("CALL ROW_COUNT", "the first row reads no key");
  asm_("JP ROW_NOTES");
}

void EmitInterrupts(AsmWriter& asm_, PlayerMode mode) {
  asm_.Blank();
  asm_.Comment("ISR_1: a new row only when a channel's note ends; else back to the generator");
  asm_.Label("ISR_1", "PUSH AF");
  asm_("LD A,(FRAME_COUNT)");
  asm_("DEC A");
  asm_("LD (FRAME_COUNT),A");
  asm_("JR Z,ISR_1_ROW");
  asm_("POP AF");
  asm_("EI");
  asm_("RET");
  asm_.Label("ISR_1_ROW", "PUSH BC");
  asm_("PUSH DE");
  asm_("PUSH HL");
  asm_("PUSH IX");
  asm_("CALL ROW_TICK");
  asm_("JP Z,ROW_NOTES");
  asm_("LD A,(QNT_VAL)");
  asm_("LD (FRAME_COUNT),A");
  asm_("POP IX");
  asm_("POP HL");
  asm_("POP DE");
  asm_("POP BC");
  asm_("POP AF");
  asm_("EI");
  asm_("RET");
  asm_.Blank();
  asm_.Comment("ISR_2: ornaments step every frame, so the generator is set up again");
  asm_.Label("ISR_2", "LD SP,(SAVE_SP)");
  asm_("LD A,(FRAME_COUNT)");
  asm_("DEC A");
  asm_("LD (FRAME_COUNT),A");
  asm_("JP NZ,ROW_GENERATE");
  asm_("CALL ROW_TICK");
  asm_("JP ROW_NOTES");

  // The row's key test, drum and note counts. Z when a channel needs a new note.
  asm_.Blank();
  if (mode == PlayerMode::ExitOnKey) {
    asm_.Label("ROW_TICK");
    asm_.Label("CHECK_KEY", "XOR A");
    asm_("IN A,($FE)", "all half-rows");
    asm_("CPL");
    asm_("AND $1F");
    asm_("JP NZ,LEAVE_PLAYER");
  } else {
    asm_.Label("ROW_TICK");
  }
  asm_.Label("ROW_COUNT", "CALL PATSTEP_DRUMS");
  asm_("LD HL,CHAN_0_DATA+CHAN_NOTE_LEN_REMAIN");
  asm_("DEC (HL)");
  asm_("LD A,(HL)");
  asm_("LD HL,CHAN_1_DATA+CHAN_NOTE_LEN_REMAIN");
  asm_("DEC (HL)");
  asm_("JR NZ,ROW_TICK_END");
  asm_("XOR A");
  asm_.Label("ROW_TICK_END", "OR A", "Z: a channel needs a new note");
  asm_("RET");
}

void EmitRowNotes(AsmWriter& asm_) {
  asm_.Blank();
  asm_.Label("ROW_NOTES", "LD SP,(SAVE_SP)", "the interrupted generator is dropped");
  asm_("LD IX,CHAN_0_DATA");
  asm_("LD A," + Ix("CHAN_NOTE_LEN_REMAIN"));
  asm_("OR A");
  asm_("CALL Z,PATTERN_STEP");
  asm_("LD IX,CHAN_1_DATA");
  asm_("LD A," + Ix("CHAN_NOTE_LEN_REMAIN"));
  asm_("OR A");
  asm_("CALL Z,PATTERN_STEP");
  asm_("LD HL,ISR_1", "ornaments need the set-up at every frame");
  asm_("LD A,(CHAN_0_DATA+CHAN_ORN_BASE)");
  asm_("LD B,A");
  asm_("LD A,(CHAN_1_DATA+CHAN_ORN_BASE)");
  asm_("OR B");
  asm_("JR Z,ROW_ISR");
  asm_("LD HL,ISR_2");
  asm_.Label("ROW_ISR", "CALL SET_ISR");
  asm_("LD A,(QNT_VAL)");
  asm_("LD (FRAME_COUNT),A");
  asm_.Label("ROW_GENERATE", "LD A,(CHAN_0_DATA+CHAN_CHANNEL_ON)");
  asm_("LD (GEN_MASK_0),A");
  asm_("LD A,(CHAN_1_DATA+CHAN_CHANNEL_ON)");
  asm_("LD (GEN_MASK_1),A");
  asm_("CALL SETUP_GEN");
  asm_("EI");
  asm_("JP GENERATOR");
  asm_.Blank();
  asm_.Label("SET_ISR", "EX DE,HL", "the landing JP goes to DE");
  asm_("LD HL,(ISR_VECTOR)");
  asm_("LD (HL),E");
  asm_("INC HL");
  asm_("LD (HL),D");
  asm_("RET");
}

void EmitDrums(AsmWriter& asm_) {
  asm_.Blank();
  asm_.Label("PATSTEP_DRUMS", "LD HL,PATDRUM_CNT_QTS");
  asm_("DEC (HL)");
  asm_("RET NZ");
  asm_("LD IX,PATDRUM_PTR");
  asm_.Label("DRUM_READ", "LD HL,(PATDRUM_PTR)");
  asm_("LD A,(HL)");
  asm_("INC HL");
  asm_("LD (PATDRUM_PTR),HL");
  asm_("OR A");
  asm_("JR NZ,DRUM_BYTE");
  asm_("CALL NEXT_POSITION", "$00: the next drum pattern");
  asm_("JR DRUM_READ");
  asm_.Label("DRUM_BYTE", "JP P,DRUM_COUNT", "rows without a drum");
  asm_("CALL PLAYNOISE");
  asm_("LD A,1");
  asm_.Label("DRUM_COUNT", "LD (PATDRUM_CNT_QTS),A");
  asm_("RET");

  // Noise from the R register: half-periods of a random length below the drum's mask.
  asm_.Blank();
  asm_.Label("PLAYNOISE", "SUB $80");
  asm_("CP 5");
  asm_("RET NC", "not a drum");
  asm_("ADD A,A");
  asm_("LD E,A");
  asm_("LD D,0");
  asm_("LD HL,DRUM_PARAMS");
  asm_("ADD HL,DE");
  asm_("LD B,(HL)", "repetitions");
  asm_("INC HL");
  asm_("LD C,(HL)", "half-period mask");
  asm_("LD L,$4A", "random state");
  asm_("LD D,BORDER_CLR");
  asm_("LD H,1", "the first output at once");
  asm_.Label("NOISE_REPEAT", "LD E,8");
  asm_.Label("NOISE_STEP", "DEC H");
  asm_("JR NZ,NOISE_WAIT");
  asm_("LD A,D");
  asm_("XOR $10");
  asm_("LD D,A");
  asm_("OUT ($FE),A");
  asm_("LD A,R");
  asm_("XOR L");
  asm_("RLCA");
  asm_("LD L,A");
  asm_("AND C");
  asm_("INC A");
  asm_("LD H,A");
  asm_("JR NOISE_NEXT");
  asm_.Label("NOISE_WAIT", "DEC E");
  asm_("JR NZ,NOISE_STEP");
  asm_.Label("NOISE_NEXT", "DJNZ NOISE_REPEAT");
  asm_("RET");
}

void EmitPatternStep(AsmWriter& asm_) {
  // The next song position of the block at IX; points its pattern pointer there.
  asm_.Blank();
  asm_.Label("NEXT_POSITION", "LD A," + Ix("CHAN_CURPOS"));
  asm_("ADD A,2");
  asm_("CP " + Ix("CHAN_ENDPOS"));
  asm_("JR NZ,NEXT_POSITION_SET");
  asm_("LD A," + Ix("CHAN_SONGLOOPPOS"));
  asm_.Label("NEXT_POSITION_SET", "LD " + Ix("CHAN_CURPOS") + ",A");
  asm_("LD L," + Ix("CHAN_PATT_TBL_ADR"));
  asm_("LD H,(IX+CHAN_PATT_TBL_ADR+1)");
  asm_("LD E,A");
  asm_("LD D,0");
  asm_("ADD HL,DE");
  asm_("LD A,(HL)");
  asm_("INC HL");
  asm_("LD H,(HL)");
  asm_("LD L,A");
  asm_("LD " + Ix("CHAN_DATA") + ",L");
  asm_("LD (IX+CHAN_DATA+1),H");
  asm_("RET");

  // Reads the channel's stream at IX up to its next note.
  asm_.Blank();
  asm_.Label("PATTERN_STEP", "XOR A");
  asm_("LD " + Ix("CHAN_GENFX") + ",A");
  asm_("LD " + Ix("CHAN_CHANNEL_ON") + ",$10");
  asm_("LD L," + Ix("CHAN_DATA"));
  asm_("LD H,(IX+CHAN_DATA+1)");
  asm_.Label("PATTERN_READ", "LD A,(HL)");
  asm_("INC HL");
  asm_("CP $80");
  asm_("JR C,PATTERN_NOTE");
  asm_("JR Z,PATTERN_REST");
  asm_("CP $C0");
  asm_("JR NC,PATTERN_UPPER");
  asm_("CP $82");
  asm_("JR Z,FUNC_82_PATTERN_END");
  asm_("CP $83");
  asm_("JR Z,FUNC_83_SONG_END");
  asm_("CP $86");
  asm_("JR NZ,PATTERN_ARGUMENT");
  asm_("LD " + Ix("CHAN_CHANNEL_ON") + ",$90", "phase effect");
  asm_("JR PATTERN_READ");
  asm_.Label("PATTERN_ARGUMENT", "LD E,(HL)");
  asm_("INC HL");
  struct Command {
    std::string_view code, field;
  };
  static constexpr Command kCommands[] = {{"$81", "CHAN_GENFX"},
                                          {"$84", "CHAN_TRANSPOSE"},
                                          {"$85", "CHAN_SKEW_PARAM"},
                                          {"$87", "CHAN_SKEW_XORING"}};
  for (const Command& command : kCommands) {
    const std::string skip = "PATTERN_NOT_" + std::string(command.code.substr(1));
    asm_("CP " + std::string(command.code));
    asm_("JR NZ," + skip);
    asm_("LD " + Ix(command.field) + ",E");
    asm_.Label(skip);
  }
  asm_("JR PATTERN_READ");
  asm_.Label("PATTERN_UPPER", "CP $E0");
  asm_("JR NC,PATTERN_LEN");
  asm_("SUB $C0", "arpeggio: the ornament's offset");
  asm_("LD E,A");
  asm_("LD D,0");
  asm_("PUSH HL");
  asm_("DEFB $21", "LD HL,nn");
  asm_.Label("ORN_OFFSETS_ADR", "DEFW 0");
  asm_("ADD HL,DE");
  asm_("LD A,(HL)");
  asm_("POP HL");
  asm_("LD " + Ix("CHAN_ORN_BASE") + ",A");
  asm_("JR PATTERN_READ");
  asm_.Label("PATTERN_LEN", "SUB $DF", "note length in rows");
  asm_("LD " + Ix("CHAN_NOTE_LEN_TOTAL") + ",A");
  asm_("JR PATTERN_READ");
  asm_.Label("PATTERN_REST", "LD " + Ix("CHAN_CHANNEL_ON") + ",0");
  asm_.Label("PATTERN_NOTE", "LD " + Ix("CHAN_NOTE") + ",A");
  asm_("LD " + Ix("CHAN_ORN_COUNT") + ",0");
  asm_("LD A," + Ix("CHAN_NOTE_LEN_TOTAL"));
  asm_("LD " + Ix("CHAN_NOTE_LEN_REMAIN") + ",A");
  asm_("LD " + Ix("CHAN_DATA") + ",L");
  asm_("LD (IX+CHAN_DATA+1),H");
  asm_("RET");
  asm_.Label("FUNC_82_PATTERN_END", "CALL NEXT_POSITION");
  asm_("LD A,(HL)", "the new pattern's tempo");
  asm_("INC HL");
  asm_("LD (QNT_VAL),A");
  asm_("JR PATTERN_READ");
  asm_.Label("FUNC_83_SONG_END", "LD A,1");
  asm_("LD (SONG_ENDED),A");

  // Leaving: the stack as PLAY_MUSIC left it, the landing bytes and registers restored.
  asm_.Label("LEAVE_PLAYER", "LD SP,(SAVE_SP)");
  asm_("LD HL,(LANDING_ADR)");
  asm_("LD A,(LANDING_SAVE)");
  asm_("LD (HL),A");
  asm_("INC HL");
  asm_("LD DE,(LANDING_SAVE+1)");
  asm_("LD (HL),E");
  asm_("INC HL");
  asm_("LD (HL),D");
  asm_("EXX");
  asm_("POP HL");
  asm_("POP DE");
  asm_("POP BC");
  asm_("EXX");
  asm_("POP IY");
  asm_("POP IX");
  asm_("EX AF,AF'");
  asm_("POP AF");
  asm_("EX AF,AF'");
  asm_("EI");
  asm_("RET");
}

void EmitSetup(AsmWriter& asm_) {
  // Channel 2 into the alternate set, channel 1 into the main set.
  asm_.Blank();
  asm_.Label("SETUP_GEN", "LD IX,CHAN_1_DATA");
  asm_("CALL SETUP_GEN_CHAN");
  asm_("EXX");
  asm_("LD IX,CHAN_0_DATA");
  asm_("CALL SETUP_GEN_CHAN");
  asm_("LD A,BORDER_CLR");
  asm_("EX AF,AF'");
  asm_("LD A,BORDER_CLR");
  asm_("RET");

  asm_.Blank();
  asm_.Label("SETUP_GEN_CHAN", "LD A," + Ix("CHAN_SKEW_PARAM"));
  asm_("XOR " + Ix("CHAN_SKEW_XORING"));
  asm_("LD " + Ix("CHAN_SKEW_PARAM") + ",A");
  asm_("LD E," + Ix("CHAN_ORN_BASE"));
  asm_("LD D,0");
  asm_("DEFB $21", "LD HL,nn");
  asm_.Label("ORN_DATA_ADR", "DEFW 0");
  asm_("ADD HL,DE");
  asm_("LD E," + Ix("CHAN_ORN_COUNT"));
  asm_("ADD HL,DE");
  asm_("LD A,(HL)", "the ornament's step");
  asm_("CP $FF");
  asm_("JR Z,ORN_FINISHED");
  asm_("INC E");
  asm_("OR A");
  asm_("JP P,ORN_STEP");
  asm_("AND $7F", "the loop's last step: start again");
  asm_("LD E,0");
  asm_.Label("ORN_STEP", "LD " + Ix("CHAN_ORN_COUNT") + ",E");
  asm_("JR ORN_DONE");
  asm_.Label("ORN_FINISHED", "LD HL,ISR_1", "a finished ornament: no more stepping");
  asm_("CALL SET_ISR");
  asm_("XOR A");
  asm_.Label("ORN_DONE", "ADD A," + Ix("CHAN_NOTE"));
  asm_("ADD A," + Ix("CHAN_TRANSPOSE"));
  asm_("LD L,A");
  asm_("LD H,0");
  asm_("ADD HL,HL");
  asm_("LD DE,FREQ_TABLE");
  asm_("ADD HL,DE");
  asm_("LD E,(HL)", "second half-period");
  asm_("INC HL");
  asm_("LD C,(HL)", "first half-period");
  asm_("LD D,0");
  // Skew s = high byte of skew x second half; the first grows by s, the second shrinks.
  asm_("LD A," + Ix("CHAN_SKEW_PARAM"));
  asm_("LD HL,0");
  asm_("LD B,8");
  asm_.Label("SKEW_MUL", "ADD HL,HL");
  asm_("RLA");
  asm_("JR NC,SKEW_MUL_NEXT");
  asm_("ADD HL,DE");
  asm_.Label("SKEW_MUL_NEXT", "DJNZ SKEW_MUL");
  asm_("LD A,C");
  asm_("ADD A,H");
  asm_("LD C,A");
  asm_("LD A,E");
  asm_("SUB H");
  asm_("LD D,A", "DE = the second half, fraction 0");
  asm_("LD E,0");
  asm_("LD H,C", "HL = the first half, fraction 0");
  asm_("LD L,0");
  asm_("LD B,H", "the counter");
  asm_("LD C," + Ix("CHAN_GENFX"));
  asm_("RET");
}

// 124 T-states per pass when no counter expires: channel 1 takes 55 (56 when it
// expires), the switch 8, channel 2 61 on every path. An expiry swaps the half-periods
// and adds the glissando as a fraction: with the counter B at 0, ADD HL,BC adds C/256.
void EmitGenerator(AsmWriter& asm_) {
  asm_.Blank();
  asm_.Label("CH1_EXPIRED", "EX DE,HL");
  asm_("ADD HL,BC");
  asm_("LD B,H");
  asm_("DEFB $EE", "XOR n");
  asm_.Label("GEN_MASK_1", "DEFB $10");
  asm_("OUT ($FE),A");
  asm_("EXX");
  asm_("EX AF,AF'");
  asm_.Label("GENERATOR", "DEC B", "channel 1");
  asm_("JR NZ,CH0_WAIT");
  asm_("EX DE,HL");
  asm_("ADD HL,BC");
  asm_("LD B,H");
  asm_("DEFB $EE", "XOR n");
  asm_.Label("GEN_MASK_0", "DEFB $10");
  asm_("OUT ($FE),A");
  asm_("NOP");
  asm_("NOP");
  asm_.Label("CH1_ENTRY", "EXX", "channel 2");
  asm_("EX AF,AF'");
  asm_("DEC B");
  asm_("JR Z,CH1_EXPIRED");
  asm_("OR A", "bit 7: the phase effect's second half");
  asm_("JP M,CH1_PHASE");
  asm_("OUT ($FE),A");
  asm_("CP 0", "pads to the expiry path's length");
  asm_("EXX");
  asm_("EX AF,AF'");
  asm_("JP GENERATOR");
  asm_.Label("CH0_WAIT", "OR A");
  asm_("JP M,CH0_PHASE");
  asm_("OUT ($FE),A");
  asm_("NOP");
  asm_("JP CH1_ENTRY");
  asm_.Label("CH0_PHASE", "AND $7F", "once: the half-period from its fraction");
  asm_("LD H,L");
  asm_("LD L,B");
  asm_("OUT ($FE),A");
  asm_("JP CH1_ENTRY");
  asm_.Label("CH1_PHASE", "DEC HL", "shorter by 1/256, no output");
  asm_("JR CH1_PHASE_END", "as long as the output");
  asm_.Label("CH1_PHASE_END", "EXX");
  asm_("EX AF,AF'");
  asm_("JP GENERATOR");
}

void EmitData(AsmWriter& asm_) {
  asm_.Blank();
  for (const Equate& field : kChannelFields)
    asm_.Label(field.name, "EQU " + std::to_string(field.offset));
  asm_.Blank();
  asm_.Label("CHAN_0_DATA", "DEFW 0,0");
  asm_("DEFB 0,0,0,0,0,0,0,0,$10,0,0,0,0");
  asm_.Label("CHAN_1_DATA", "DEFW 0,0");
  asm_("DEFB 0,0,0,0,0,0,0,0,$10,0,0,0,0");
  asm_.Label("PATDRUM_PTR", "DEFW 0");
  asm_.Label("LISTDRUM_AD", "DEFW 0");
  asm_.Label("CURPOS_DRUM", "DEFW 0", "position x 2, end position x 2");
  asm_.Label("DRUM_SONGLOOPPOS", "DEFB 0");
  asm_("DEFB 0");
  asm_.Label("PATDRUM_CNT_QTS", "DEFB 0", "rows before the next drum byte");
  asm_("DEFB $FF", "the last block");
  asm_.Label("QNT_VAL", "DEFB 0", "frames per row");
  asm_.Label("FRAME_COUNT", "DEFB 0");
  asm_.Label("SONG_ENDED", "DEFB 0");
  asm_.Label("SAVE_SP", "DEFW 0");
  asm_.Label("LANDING_ADR", "DEFW 0");
  asm_.Label("LANDING_SAVE", "DEFB 0,0,0");
  asm_.Label("ISR_VECTOR", "DEFW 0", "operand of the landing JP");
  asm_.Label("DRUM_PARAMS", kDrumParameters);
  asm_.Blank();
  asm_.Label("FREQ_TABLE");
  for (std::string_view line : kFrequencyTable) asm_(line);
}

}  // namespace

void EmitSavagePlayerCode(AsmWriter& asm_, PlayerMode mode) {
  EmitStart(asm_);
  EmitInit(asm_);
  EmitPlayMusic(asm_);
  EmitInterrupts(asm_, mode);
  EmitRowNotes(asm_);
  EmitDrums(asm_);
  EmitPatternStep(asm_);
  EmitSetup(asm_);
  EmitGenerator(asm_);
  EmitData(asm_);
}

}  // namespace trillix
