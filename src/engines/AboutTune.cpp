#include "engines/AboutTune.h"

#include <array>

#include "engines/EngineTable.h"
#include "engines/EngineText.h"
#include "song/STSong.h"

namespace trillix {

namespace {

constexpr int kTempo = 13;  // 4 units (about 0.17 s) per row

// A note value from its name's pitch class (0 = C) and octave (C-1 is the lowest note).
constexpr std::uint8_t N(int pitch, int octave) { return static_cast<std::uint8_t>(12 * (octave - 1) + pitch - 6); }
constexpr int C = 0, D = 2, E = 4, F = 5, G = 7, A = 9, B = 11;
constexpr std::uint8_t _ = kNoteEmpty;

struct TuneRow {
  std::uint8_t melody;  // the phaser channel
  std::uint8_t bass;    // the plain channel
  std::uint8_t drum;    // 0 or 1..9
};

// A rising C major figure answered by a falling one that closes on C.
constexpr std::array<TuneRow, 16> kPhrase1{{{N(C, 5), N(C, 2), 1}, {_, _, 0}, {N(G, 4), _, 7}, {N(E, 4), _, 0},
                                            {N(G, 4), N(G, 2), 2}, {_, _, 0}, {N(C, 5), _, 7}, {N(D, 5), _, 0},
                                            {N(E, 5), N(A, 2), 1}, {_, _, 0}, {N(D, 5), _, 7}, {N(C, 5), _, 0},
                                            {N(D, 5), N(G, 2), 2}, {_, _, 0}, {N(B, 4), _, 7}, {N(G, 4), _, 0}}};
constexpr std::array<TuneRow, 16> kPhrase2{{{N(A, 4), N(F, 2), 1}, {_, _, 0}, {N(C, 5), _, 7}, {N(F, 5), _, 0},
                                            {N(E, 5), N(G, 2), 2}, {_, _, 0}, {N(D, 5), _, 7}, {N(B, 4), _, 0},
                                            {N(C, 5), N(C, 2), 1}, {_, _, 0}, {N(G, 4), _, 0}, {N(E, 4), _, 0},
                                            {N(C, 5), N(C, 2), 3}, {_, _, 0}, {_, _, 0}, {_, _, 0}}};

void SetPhrase(TPattern& pattern, const std::array<TuneRow, 16>& rows, std::uint8_t instrument) {
  pattern.Length = static_cast<int>(rows.size());
  pattern.Tempo = kTempo;
  for (int row = 1; row <= pattern.Length; ++row) {
    const TuneRow& r = rows[static_cast<std::size_t>(row - 1)];
    pattern.Chan2[row] = r.melody;
    pattern.Chan1[row] = r.bass;
    pattern.Drum[row] = r.drum ? static_cast<std::uint8_t>(kDrumBase + r.drum) : kDrumNone;
  }
  pattern.Chan2Aux[1] = instrument;
  pattern.Chan1Aux[1] = 0;  // start the phaser's phases together
  pattern.Chan1Aux[9] = 0;
}

}  // namespace

void BuildAboutTune(TSTSong& song) {
  song.Clear();
  song.SetEngine("P1S");
  song.P1Instruments[1] = {1, 4, 0};    // an octave above, drifting slowly against it
  song.P1Instruments[2] = {0, 6, 128};  // unison, half a cycle apart: a soft chorus
  SetPhrase(song.Patterns[0], kPhrase1, 1);
  SetPhrase(song.Patterns[1], kPhrase2, 2);
  song.SetLayoutEntry(0, 0);
  song.SetLayoutEntry(1, 1);
  song.LayoutLength = 2;
  song.LoopStart = 0;
}

void EmitAboutTuneSource(LineList& lines) {
  const TEngine& engine = *FindEngine("P1S");
  const EngineOptions options{false, PlayerMode::ExitOnKey, 0};
  lines.emplace_back("                ORG 32768");
  lines.emplace_back("BORDER_COL:     EQU  $0");
  AsmWriter asm_(lines);
  asm_.Label("ABOUT_TUNE", "CALL START");
  asm_.Label("TUNE_OVER", "HALT", "the tune has ended: wait silently");
  asm_("JR TUNE_OVER");
  engine.EmitPlayer(lines, options);
  engine.EmitTables(lines);
  auto song = std::make_unique<TSTSong>();
  BuildAboutTune(*song);
  engine.EmitSongData(lines, *song, options);
}

PlaybackHookLabels AboutTuneHooks() { return {{"PLAYER_READY", "NEXT_PATTERN"}, {}}; }

}  // namespace trillix
