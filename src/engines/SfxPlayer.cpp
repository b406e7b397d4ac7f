/*
 * Writes the Z80 assembly of a two-channel ZX Spectrum beeper player into a line list, one routine
 * after another. In the emitted program the interrupt counts frames, plays the drums and sets the
 * carry flag; the main loop makes the pulses and, on seeing carry, runs the decay and then reads
 * new notes that are due. The program keeps much of its state in the operands of its own
 * instructions, which is why many opcodes are written as DEFB with a label on the bytes after
 * them. The order of emission matters, as some routines run on into the next.
 */
#include "engines/SfxPlayer.h"

#include <algorithm>
#include <string>

#include "engines/EngineText.h"

namespace trillix::sfx {

namespace {

constexpr std::string_view kCredits[] = {
    "Interrupt-driven two-channel pulse player written for Trillix: the interrupt",
    "routine counts note lengths in frames and plays the drums from ROM bytes.",
};

// A pass without a pulse waits this long and jumps on (10 more): as long as a pulse's
// fixed work (reload, the two outputs, the jump into the width run), so that a pulse
// adds only its counts.
constexpr int kPulseFixedTStates = 43;

// What differs between the two channels' code.
struct Channel {
  std::string name;               // "CH1"
  std::string_view frames;        // register of frames left, shared with the interrupt
  std::string_view counter;       // period counter
  std::string_view reloadOpcode;  // LD D,n or LD E,n
  int widthShift;                 // the pulse starts P >> shift wide
  int runLength;                  // NOPs of the gap run and of the width run
  std::string_view next;          // where the channel's step continues
  std::string_view sustain;       // the sustain it starts with
  std::string Label(std::string_view part) const { return name + "_" + std::string(part); }
};

// The run lengths match the largest period byte: 255 >> 3 = 31 counts for channel 1 and 255 >> 2 =
// 63 for channel 2. A smaller shift needs a longer run, or the entry address would fall in front
// of it.
const Channel kChannel1{"CH1", "B", "D", "DEFB $16", 3, 31, "CH2_DATA", "2"};
const Channel kChannel2{"CH2", "C", "E", "DEFB $1E", 2, 63, "NEXT_NOTE", "4"};

// A run of NOPs, eight to a line.
void EmitNopRun(AsmWriter& asm_, int count) {
  for (int left = count; left > 0; left -= 8) {
    std::string line = "DEFB 0";
    for (int i = 1; i < std::min(left, 8); ++i) line += ",0";
    asm_(line, left == count ? "NOPs: entered part-way, 4 T-states a count" : "");
  }
}

// Waits exactly tstates (a sum of 7s and 4s) with instructions that keep the carry flag.
void EmitWait(AsmWriter& asm_, int tstates) {
  // 43 takes two NOPs, which leave 35, and then five LD A,0.
  while (tstates % 7 != 0) {
    asm_("NOP");
    tstates -= 4;
  }
  for (; tstates > 0; tstates -= 7) asm_("LD A,0");
}

// A player leaves on a key or fire, or at the end of a song that does not loop.
bool Leaves(const PlayerVariant& variant) {
  return variant.mode == PlayerMode::ExitOnKey || !variant.loopAtEnd;
}

void EmitStart(AsmWriter& asm_, bool leaves) {
  if (!leaves) {
    // There is no CALL in this form: the DI runs straight on into PLAY_MUSIC, which must be
    // emitted next.
    asm_.Label("START", "DI", "plays for ever: nothing to restore");
    return;
  }
  asm_.Label("START", "DI");
  asm_("EXX");
  asm_("PUSH HL", "BASIC's HL'");
  asm_("EXX");
  asm_("CALL PLAY_MUSIC");
  // The mode goes back before EI, or the next interrupt would still take the player's vector.
  asm_("IM 1");
  asm_("EXX");
  asm_("POP HL");
  asm_("EXX");
  asm_("EI");
  asm_("RET");
}

void EmitChannelReset(AsmWriter& asm_, const Channel& c) {
  asm_("LD A," + std::string(c.sustain));
  asm_("LD (" + c.Label("SUSTAIN") + "),A");
  asm_("XOR A");
  asm_("LD (" + c.Label("DECAY") + "),A");
  asm_("LD (" + c.Label("PERIOD") + "),A", "no note yet: 256 passes");
  asm_("INC A");
  asm_("LD (" + c.Label("PULSE") + "),A");
  asm_("LD HL," + c.Label("GAP_END") + "-1");
  asm_("LD (" + c.Label("GAP_ENTRY") + "),HL");
  asm_("LD HL," + c.Label("PULSE_END") + "-1");
  asm_("LD (" + c.Label("PULSE_ENTRY") + "),HL");
}

void EmitPlayMusic(AsmWriter& asm_, const PlayerVariant& variant) {
  asm_.Blank();
  asm_.Label("PLAY_MUSIC");
  // Whatever byte the bus supplies, the vector read from two $FF bytes is $FFFF. The JR there
  // finds its displacement at address 0: $F3 is -13, and counted from $0001 that leads to $FFF4.
  // The table must start on a page boundary, as only its high byte goes into I.
  asm_.Label("MAKE_VECTOR_TABLE", "LD HL,VECTOR_TABLE_LOC", "257 bytes of $FF");
  asm_("LD DE,VECTOR_TABLE_LOC+1");
  asm_("LD BC,256");
  asm_("LD (HL),$FF");
  asm_("LDIR");
  asm_.Label("INIT_ISR", "LD A,$18", "JR: its displacement is ROM byte 0 ($F3)");
  asm_("LD ($FFFF),A");
  asm_("LD A,$C3", "which lands on a JP at $FFF4");
  asm_("LD ($FFF4),A");
  asm_("LD A,VECTOR_TABLE_LOC/256");
  asm_("LD I,A");
  asm_("IM 2");
  if (variant.playback) {
    asm_("DEFB $11", "LD DE,nn");
    asm_.Label("PLAYBACK_SONG_LIST", "DEFW 0", "the melody list entry to start at");
    asm_("LD (NEXT_PATT_PTR),DE");
    asm_("DEFB $11", "LD DE,nn");
    asm_.Label("PLAYBACK_DRUM_LIST", "DEFW 0", "the drum list entry to start at");
    asm_("LD (NEXT_PERC_PATT_PTR),DE");
  } else {
    asm_("LD HL,MUSICDATA", " <- Pointer to Music Data. Change");
    asm_.Comment("    this to play a different song");
    asm_("LD E,(HL)", "the drum list");
    asm_("INC HL");
    asm_("LD D,(HL)");
    asm_("INC HL", "the melody list follows");
    asm_("LD (NEXT_PATT_PTR),HL");
    asm_("LD (NEXT_PERC_PATT_PTR),DE");
  }
  // SP points at the return address of START's CALL here, which END_PLAYER relies on. It is saved
  // before the first list walk, since that walk can already jump to END_PLAYER.
  if (Leaves(variant)) asm_("LD (SAVED_SP),SP");
  asm_("LD HL,PLAYER_ISR");
  asm_("LD ($FFF5),HL");
  // The on value starts equal to the off value, so the pulses change nothing until a note sets
  // bits 3 and 4.
  asm_("LD A,BORDER_CLR");
  asm_("LD (CH1_ON),A");
  asm_("LD (CH2_ON),A");
  EmitChannelReset(asm_, kChannel1);
  EmitChannelReset(asm_, kChannel2);
  asm_("CALL SET_NEXT_PATT");
  asm_("CALL SET_NEXT_PERC_PATT");
  asm_("EXX");
  asm_("LD C,1", "drum frames left");
  asm_("EXX");
  asm_("LD BC,$0101", "frames left of channel 1 and 2");
  asm_("LD DE,$0101");
  asm_("EI");
  asm_("HALT", "the first interrupt reads the first events");
  asm_("JP NEXT_NOTE");
}

// Walks a position list: the next entry's pattern, or at the word 0 the continue word.
void EmitListWalk(AsmWriter& asm_, std::string_view name, std::string_view pointer,
                  bool loop) {
  const std::string read = std::string(name) + "_READ";
  const std::string found = std::string(name) + "_FOUND";
  asm_.Label(name, "DEFB $21", "LD HL,nn");
  asm_.Label(pointer, "DEFW 0", "the next list entry");
  asm_.Label(read, "LD E,(HL)");
  asm_("INC HL");
  asm_("LD D,(HL)");
  asm_("INC HL");
  asm_("LD A,D");
  asm_("OR E");
  asm_("JR NZ," + found);
  if (loop) {
    // The continue word must lead to an entry that is not 0, otherwise the walk would circle
    // without end.
    asm_("LD A,(HL)", "end of the list: continue where its last word says");
    asm_("INC HL");
    asm_("LD H,(HL)");
    asm_("LD L,A");
    asm_("JR " + read);
  } else {
    // Whatever is still on the stack does not matter, as END_PLAYER reloads SP.
    asm_("JP END_PLAYER", "end of the song");
  }
  asm_.Label(found, "LD (" + std::string(pointer) + "),HL");
}

void EmitSetNextPatt(AsmWriter& asm_, const PlayerVariant& variant) {
  const bool loop = variant.loopAtEnd;
  asm_.Blank();
  // D and E hold the two period counters, so they are kept across the walk. The drum walk needs no
  // such care, because during play it runs on the alternate registers.
  asm_.Label("SET_NEXT_PATT", "PUSH DE", "the next song position");
  EmitListWalk(asm_, "NEXT_PATT", "NEXT_PATT_PTR", loop);
  asm_("EX DE,HL");
  asm_("LD E,(HL)", "the word before channel 1's part: channel 2's part");
  asm_("INC HL");
  asm_("LD D,(HL)");
  asm_("INC HL");
  asm_("LD (CH1_PTR),HL");
  asm_("LD (CH2_PTR),DE");
  asm_("POP DE");
  asm_("RET");

  asm_.Blank();
  asm_.Label("SET_NEXT_PERC_PATT", {}, "the next drum pattern (the list always loops)");
  EmitListWalk(asm_, "NEXT_PERC", "NEXT_PERC_PATT_PTR", true);
  asm_("LD (PERC_PTR),DE");
  asm_("RET");

  if (!Leaves(variant)) return;
  asm_.Blank();
  asm_.Label("END_PLAYER", "DI", "back into START, which restores the caller's state");
  asm_("DEFB $31", "LD SP,nn");
  asm_.Label("SAVED_SP", "DEFW 0");
  asm_("RET");
}

// A channel's pulse: the gap run, the reload, "on", the width run, "off". Falls through
// into the code that follows it.
void EmitPulse(AsmWriter& asm_, const Channel& c) {
  // The fixed work is 7 + 7 + 11 + 10 + 7 + 11 = 53 T-states, which a pass without a pulse matches
  // with its wait of 43 and a JP of 10. The NOP runs must stand directly before their end labels,
  // as the entry addresses are counted back from those.
  asm_.Blank();
  EmitNopRun(asm_, c.runLength);
  asm_.Label(c.Label("GAP_END"), c.reloadOpcode, "reload the period counter");
  asm_.Label(c.Label("PERIOD"), "DEFB 0");
  asm_("DEFB $3E", "LD A,n: the channel's on value");
  asm_.Label(c.Label("ON"), "DEFB 0");
  asm_("OUT ($FE),A");
  asm_("DEFB $C3", "JP nn: into the width run");
  asm_.Label(c.Label("PULSE_ENTRY"), "DEFW 0");
  EmitNopRun(asm_, c.runLength);
  asm_.Label(c.Label("PULSE_END"), "LD A,BORDER_CLR", "off");
  asm_("OUT ($FE),A");
}

// A channel's part of the pass: its data step, then its tone step.
void EmitChannelPass(AsmWriter& asm_, const Channel& c) {
  // INC and DEC test the count for 0 without touching carry. An interrupt may set carry anywhere
  // in the pass, and it has to last until NEXT_NOTE, so no instruction that changes carry may be
  // added to the data test, the tone step or the pulse.
  asm_.Label(c.Label("DATA"), "INC " + std::string(c.frames), "frames left: Z at 0");
  asm_("DEC " + std::string(c.frames));
  asm_("JP Z," + c.Label("READ"));
  asm_.Label(c.Label("TONE"), "DEC " + std::string(c.counter));
  asm_("DEFB $CA", "JP Z,nn: into the gap run");
  asm_.Label(c.Label("GAP_ENTRY"), "DEFW 0");
  EmitWait(asm_, kPulseFixedTStates);
  asm_("JP " + std::string(c.next));
}

void EmitMainLoop(AsmWriter& asm_) {
  // Channel 2's pulse comes first so that it runs on into NEXT_NOTE, just as channel 1's runs on
  // into CH2_DATA: the same places where passes without a pulse jump to.
  EmitPulse(asm_, kChannel2);
  // 180 T-states: 10 here, then per channel 18 + 14 + 43 + 10.
  asm_.Label("NEXT_NOTE", "JP C,FRAME_UPDATE", "carry: a frame has passed");
  EmitChannelPass(asm_, kChannel1);
  EmitPulse(asm_, kChannel1);
  EmitChannelPass(asm_, kChannel2);
}

void EmitDecay(AsmWriter& asm_, const Channel& c) {
  const std::string counted = c.Label("COUNTED");
  const std::string narrowed = c.Label("NARROWED");
  asm_("DEFB $3E", "LD A,n: frames since the last decay step");
  asm_.Label(c.Label("DECAY"), "DEFB 0");
  // With a sustain of 2 the count reaches 1, then 2, which narrows the pulse and clears the count:
  // one step every second frame.
  asm_("INC A");
  asm_("DEFB $FE", "CP n");
  asm_.Label(c.Label("SUSTAIN"), "DEFB " + std::string(c.sustain), "frames per decay step");
  asm_("JR C," + counted);
  asm_("DEFB $3E", "LD A,n: the pulse width");
  asm_.Label(c.Label("PULSE"), "DEFB 0");
  asm_("CP 2");
  asm_("JR C," + narrowed, "a width of 1 stays");
  asm_("DEC A");
  asm_("LD (" + c.Label("PULSE") + "),A");
  // Width and gap move by opposite counts, so their sum and with it the pitch stays the same. On
  // channel 1 a period of 80 starts 10 wide with a gap of 1, goes on to 9 and 2, and ends at 1 and
  // 10.
  asm_("LD HL,(" + c.Label("PULSE_ENTRY") + ")", "one count less of width");
  asm_("INC HL");
  asm_("LD (" + c.Label("PULSE_ENTRY") + "),HL");
  asm_("LD HL,(" + c.Label("GAP_ENTRY") + ")", "one count more of gap");
  asm_("DEC HL");
  asm_("LD (" + c.Label("GAP_ENTRY") + "),HL");
  asm_.Label(narrowed, "XOR A");
  asm_.Label(counted, "LD (" + c.Label("DECAY") + "),A");
}

void EmitFrameUpdate(AsmWriter& asm_) {
  asm_.Blank();
  asm_.Label("FRAME_UPDATE");
  EmitDecay(asm_, kChannel1);
  EmitDecay(asm_, kChannel2);
  asm_("AND A", "the frame is handled");
  asm_("JP CH1_DATA");
}

// Reads a channel's items until one with a length. Data reads and the frame update run
// in the pass after an interrupt, far from the next one, so their arithmetic cannot
// swallow a frame signal; each leaves the carry clear.
void EmitChannelRead(AsmWriter& asm_, const Channel& c) {
  const std::string item = c.Label("ITEM");
  const std::string length = c.Label("FRAMES");
  asm_.Blank();
  asm_.Label(c.Label("READ"), "DEFB $21", "LD HL,nn");
  asm_.Label(c.Label("PTR"), "DEFW 0", "the channel's next item");
  asm_.Label(item, "LD A,(HL)");
  asm_("INC HL");
  asm_("BIT 7,A");
  asm_("JR Z," + c.Label("NOTE"));
  asm_("CP $80");
  asm_("JR Z," + c.Label("END"));
  asm_("CP $81");
  asm_("JR Z," + c.Label("SET_SUSTAIN"));
  asm_("CP $82");
  asm_("JR NZ," + length, "$83: keep the channel as it is");
  asm_("LD A,(" + c.Label("ON") + ")", "$82: a rest mutes the channel");
  // $E7 clears bits 3 and 4, the ones a note sets again with OR $18, and leaves the border bits
  // alone.
  asm_("AND $E7");
  asm_("LD (" + c.Label("ON") + "),A");
  asm_("JR " + length);
  asm_.Label(c.Label("SET_SUSTAIN"), "LD A,(HL)");
  asm_("INC HL");
  asm_("LD (" + c.Label("SUSTAIN") + "),A");
  asm_("JR " + item);
  // Either channel's end mark moves both pointers on, so the two parts of a position have to last
  // equally long, or the shorter one cuts the other off.
  asm_.Label(c.Label("END"), "CALL SET_NEXT_PATT", "end of the part: the next position");
  asm_("JP CH1_READ", "channel 1 reads first");
  asm_.Label(c.Label("NOTE"), "PUSH HL");
  asm_("LD HL,FREQ_TABLE", "HL += A in the same time wherever the table lies");
  // With the table at $80F0 and note $20, L becomes $10 with carry, and $10 + $80 + 1 - $10 puts
  // $81 in H, giving $8110.
  asm_("ADD A,L");
  asm_("LD L,A");
  asm_("ADC A,H");
  asm_("SUB L");
  asm_("LD H,A");
  asm_("LD A,(HL)", "the period in passes");
  asm_("LD (" + c.Label("PERIOD") + "),A");
  for (int i = 0; i < c.widthShift; ++i) asm_("SRL A");
  asm_("LD (" + c.Label("PULSE") + "),A");
  // A holds the width here, not the period: on channel 1 a period of 80 gives the first pulse
  // after 10 passes and later ones every 80.
  asm_("LD " + std::string(c.counter) + ",A", "the first pulse after as many passes");
  asm_("LD HL," + c.Label("PULSE_END"));
  asm_("CALL RUN_ENTRY");
  asm_("LD (" + c.Label("PULSE_ENTRY") + "),HL");
  asm_("LD HL," + c.Label("GAP_END") + "-1", "a gap of 1");
  asm_("LD (" + c.Label("GAP_ENTRY") + "),HL");
  asm_("XOR A");
  asm_("LD (" + c.Label("DECAY") + "),A");
  asm_("LD A,(" + c.Label("ON") + ")");
  asm_("OR $18", "sound: speaker and MIC bits");
  asm_("LD (" + c.Label("ON") + "),A");
  asm_("POP HL");
  asm_.Label(length, "LD " + std::string(c.frames) + ",(HL)");
  asm_("INC HL");
  asm_("LD (" + c.Label("PTR") + "),HL");
  asm_("AND A");
  asm_("JP " + c.Label("TONE"));
}

void EmitRunEntry(AsmWriter& asm_) {
  asm_.Blank();
  // DE is kept because it holds the period counters, and AND A clears carry so that SBC takes off
  // exactly A. A width of 10 enters 10 NOPs before the end, 40 T-states.
  asm_.Label("RUN_ENTRY", "PUSH DE", "HL = the end of a NOP run - A counts");
  asm_("LD E,A");
  asm_("LD D,0");
  asm_("AND A");
  asm_("SBC HL,DE");
  asm_("POP DE");
  asm_("RET");
}

void EmitInterrupt(AsmWriter& asm_, PlayerMode mode) {
  asm_.Blank();
  asm_.Label("PLAYER_ISR", "PUSH AF", "50 times a second");
  asm_("PUSH DE");
  asm_("PUSH HL");
  // B and C change here without being saved, so code of the main loop must not use them for
  // anything else.
  asm_("DEC B", "frames left of both channels' events");
  asm_("DEC C");
  asm_("EXX", "the drum registers");
  asm_("DEC C");
  // A drum sounds inside the interrupt, so both tones stand still until it is over.
  asm_("CALL Z,PLAY_PERC");
  if (mode == PlayerMode::ExitOnKey) {
    asm_("XOR A");
    asm_("IN A,($FE)", "all half-rows");
    asm_("CPL");
    asm_("AND $1F");
    asm_("JR NZ,ISR_LEAVE", "a key is down");
    asm_("IN A,($1F)", "Kempston joystick");
    asm_("BIT 5,A");
    asm_("JR NZ,ISR_DONE", "no joystick there");
    asm_("BIT 4,A");
    asm_("JR Z,ISR_DONE");
    // The main registers must be back in place before leaving, as START does its own EXX to
    // restore HL'.
    asm_.Label("ISR_LEAVE", "EXX", "fire or a key: leave the player");
    asm_("JP END_PLAYER");
  }
  asm_.Label("ISR_DONE", "EXX");
  asm_("POP HL");
  asm_("POP DE");
  asm_("POP AF");
  // SCF has to follow POP AF, which would overwrite the flag. EI takes effect after the RET, so
  // the return is complete before another interrupt.
  asm_("SCF", "tell the main loop a frame has passed");
  asm_("EI");
  asm_("RET");
}

void EmitDrums(AsmWriter& asm_) {
  asm_.Blank();
  asm_.Label("PLAY_PERC", "DEFB $21", "LD HL,nn");
  asm_.Label("PERC_PTR", "DEFW 0", "the next drum event");
  asm_("LD A,(HL)");
  asm_("CP $80");
  asm_("JR NZ,PERC_EVENT");
  asm_("CALL SET_NEXT_PERC_PATT", "end of the drum pattern");
  asm_("JR PLAY_PERC");
  asm_.Label("PERC_EVENT", "INC HL");
  // The drums use A, B, D, E and HL, so this count in C lasts through the sound.
  asm_("LD C,(HL)", "frames until the next drum event");
  asm_("INC HL");
  asm_("LD (PERC_PTR),HL");
  asm_("SUB $81");
  asm_("JR Z,DRUM_1");
  asm_("DEC A");
  asm_("JR Z,DRUM_2");
  asm_("DEC A");
  asm_("JR Z,DRUM_3");
  asm_("DEC A");
  // $84 is the code that gets past this line, and it runs on into DRUM_4, which must stay directly
  // below.
  asm_("RET NZ", "$85: no sound");

  // $3F rotates to $9F, $CF, $E7, $F3 and $F9. Each rotated value times an on phase and then the
  // next off phase, so the pulses grow longer.
  asm_.Label("DRUM_4", "LD E,$3F", "five pulses on rotating waits");
  asm_("LD D,5");
  asm_.Label("DRUM_4_LOOP", "LD B,E");
  asm_.Label("DRUM_4_OFF", "DJNZ DRUM_4_OFF");
  asm_("LD A,BORDER_CLR+$18");
  asm_("OUT ($FE),A");
  asm_("RRC E");
  asm_("LD B,E");
  asm_.Label("DRUM_4_ON", "DJNZ DRUM_4_ON");
  asm_("LD A,BORDER_CLR");
  asm_("OUT ($FE),A");
  asm_("DEC D");
  asm_("JR NZ,DRUM_4_LOOP");
  asm_("RET");

  asm_.Label("DRUM_1", "LD HL,$0100", "ten toggles, waits from ROM bytes");
  // An even number of toggles leaves the output at the border value.
  asm_("LD E,10");
  asm_("LD A,BORDER_CLR");
  asm_.Label("DRUM_1_LOOP", "XOR $18");
  asm_("OUT ($FE),A");
  asm_("LD B,(HL)");
  asm_("INC HL");
  asm_.Label("DRUM_1_WAIT", "DJNZ DRUM_1_WAIT");
  asm_("DEC E");
  asm_("JR NZ,DRUM_1_LOOP");
  asm_("RET");

  // There is no wait loop: the time of the loop itself sets the rate, and the position of the next
  // 0 in the ROM sets the length.
  asm_.Label("DRUM_2", "LD HL,$005A", "ROM bytes as speaker levels up to a 0");
  asm_.Label("DRUM_2_LOOP", "LD A,(HL)");
  asm_("AND A");
  asm_("JR Z,DRUM_2_END");
  asm_("AND $18");
  asm_("OR BORDER_CLR");
  asm_("OUT ($FE),A");
  asm_("INC HL");
  asm_("JR DRUM_2_LOOP");
  asm_.Label("DRUM_2_END", "LD A,BORDER_CLR");
  asm_("OUT ($FE),A");
  asm_("RET");

  // Each pulse takes two bytes, first the off wait and then the on wait, 20 in all. A byte of 0
  // would wait 256 rounds, since DJNZ decrements before it tests.
  asm_.Label("DRUM_3", "LD HL,$0F18", "ten pulses, waits from ROM bytes");
  asm_("LD E,10");
  asm_.Label("DRUM_3_LOOP", "LD B,(HL)");
  asm_("INC HL");
  asm_.Label("DRUM_3_OFF", "DJNZ DRUM_3_OFF");
  asm_("LD A,BORDER_CLR+$18");
  asm_("OUT ($FE),A");
  asm_("LD B,(HL)");
  asm_("INC HL");
  asm_.Label("DRUM_3_ON", "DJNZ DRUM_3_ON");
  asm_("LD A,BORDER_CLR");
  asm_("OUT ($FE),A");
  asm_("DEC E");
  asm_("JR NZ,DRUM_3_LOOP");
  asm_("RET");
}

}  // namespace

void EmitPlayer(LineList& lines, const PlayerVariant& variant) {
  EmitHeaderBlock(lines, "Special FX Music Player Engine", kCredits);
  AsmWriter asm_(lines);
  EmitStart(asm_, Leaves(variant));
  EmitPlayMusic(asm_, variant);
  EmitSetNextPatt(asm_, variant);
  EmitMainLoop(asm_);
  EmitFrameUpdate(asm_);
  EmitChannelRead(asm_, kChannel1);
  EmitChannelRead(asm_, kChannel2);
  EmitRunEntry(asm_);
  EmitInterrupt(asm_, variant.mode);
  EmitDrums(asm_);
}

}  // namespace trillix::sfx
