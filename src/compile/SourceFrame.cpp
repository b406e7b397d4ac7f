#include "compile/SourceFrame.h"

#include <algorithm>
#include <array>

#include "compile/CompileOptions.h"
#include "engines/EngineText.h"
#include "song/STSong.h"

namespace trillix {
namespace {

constexpr std::string_view kStars72 =
    "; ************************************************************************";

constexpr std::string_view kSpecialFxProgram[] = {
    "@player", "", "; *** DATA ***", "VECTOR_TABLE_LOC:    EQU ${V}", "BORDER_CLR:          EQU ${B}",
    "@tables", "", "@songdata"};
constexpr std::string_view kSpecialFxTrial[] = {
    "@player", "", "; *** DATA ***", "VECTOR_TABLE_LOC:    EQU $FE00", "BORDER_CLR:          EQU $0",
    "@tables", "", "@songdata"};

constexpr std::string_view kMusicBoxProgram[] = {
    "@player", "", "; *** DATA ***", "BORDER_COL:               EQU ${B}",
    "TEMPO:                    DEFB {2T+210}", "", "@songdata"};
// The size trial keeps the border colour as a data byte: one byte more than compiled.
constexpr std::string_view kMusicBoxTrial[] = {
    "@player", "", "; *** DATA ***", "BORDER_COL:               DEFB $00",
    "TEMPO:                    DEFB {2T+210}", "", "@songdata"};

constexpr std::string_view kPhaser1Program[] = {"BORDER_COL:     EQU  ${B}", "", "@player", "@tables", "",
                                                "@songdata"};
constexpr std::string_view kPhaser1Trial[] = {"BORDER_COL:     EQU 0", "@player", "", "; *** DATA ***",
                                              "@tables", "", "@songdata"};

constexpr std::string_view kSavageProgram[] = {
    "@player", "", kStars72, "; * Song data...", kStars72, "VECTOR_TABLE_LOC:    EQU ${V}",
    "BORDER_CLR:          EQU ${B}", "", "@songdata"};
constexpr std::string_view kSavageTrial[] = {
    "@player", "", "; *** DATA ***", "VECTOR_TABLE_LOC:    EQU $FE00", "BORDER_CLR:          EQU $0", "",
    "@songdata"};

constexpr std::string_view kRomBeepProgram[] = {
    "@player", "", "; *** DATA ***", "TEMPO:                    DEFB {max(1,17-T)}", "", "@songdata"};

constexpr std::array<EngineCompileTraits, 7> kTraits{{
    {"SFX", kSpecialFxProgram, kSpecialFxTrial, true, PlayerMode::ExitOnKey},
    {"TMB", kMusicBoxProgram, kMusicBoxTrial, false, std::nullopt},
    {"MSD", kMusicBoxProgram, kMusicBoxTrial, false, std::nullopt},
    {"P1D", kPhaser1Program, kPhaser1Trial, false, std::nullopt},
    {"P1S", kPhaser1Program, kPhaser1Trial, false, std::nullopt},
    {"SVG", kSavageProgram, kSavageTrial, false, PlayerMode::ExitOnKey},
    {"RMB", kRomBeepProgram, {}, false, std::nullopt},
}};

void ReplaceAll(std::string& text, std::string_view token, const std::string& value) {
  for (auto at = text.find(token); at != std::string::npos; at = text.find(token, at + value.size())) {
    text.replace(at, token.size(), value);
  }
}

std::string Substitute(std::string_view line, const FrameValues& values) {
  std::string text(line);
  if (text.find('{') == std::string::npos) return text;
  ReplaceAll(text, "{B}", std::to_string(values.Border));
  ReplaceAll(text, "{V}", VectorTableDigits(values.VectorTable));
  // 64-bit: a damaged file's tempo may be any int; the byte written is the low byte.
  const std::int64_t tempo = values.FirstTempo;
  ReplaceAll(text, "{2T+210}", std::to_string(DataByte(2 * tempo + 210)));
  ReplaceAll(text, "{max(1,17-T)}", std::to_string(DataByte(std::max<std::int64_t>(1, 17 - tempo))));
  return text;
}

}  // namespace

std::span<const EngineCompileTraits> AllCompileTraits() { return kTraits; }

const EngineCompileTraits* FindCompileTraits(std::string_view engineId) {
  const auto found = std::find_if(kTraits.begin(), kTraits.end(),
                                  [&](const EngineCompileTraits& t) { return t.EngineId == engineId; });
  return found == kTraits.end() ? nullptr : &*found;
}

std::string OrgLine(int address) { return "                ORG " + std::to_string(address); }

void ExpandFrame(std::span<const std::string_view> frame, const FrameValues& values,
                 const std::function<void(EnginePiece)>& emit, std::vector<std::string>& lines) {
  for (const std::string_view line : frame) {
    if (line == "@player") {
      emit(EnginePiece::Player);
    } else if (line == "@tables") {
      emit(EnginePiece::Tables);
    } else if (line == "@songdata") {
      emit(EnginePiece::SongData);
    } else {
      lines.push_back(Substitute(line, values));
    }
  }
}

void AppendEngineFrame(std::span<const std::string_view> frame, const FrameValues& values, const TEngine& engine,
                       const TSTSong& song, const EngineOptions& options, std::vector<std::string>& lines) {
  ExpandFrame(
      frame, values,
      [&](EnginePiece piece) {
        switch (piece) {
          case EnginePiece::Player:
            engine.EmitPlayer(lines, options);
            break;
          case EnginePiece::Tables:
            engine.EmitTables(lines);
            break;
          case EnginePiece::SongData:
            engine.EmitSongData(lines, song, options);
            break;
        }
      },
      lines);
}

int FirstPatternTempo(const TSTSong& song) { return song.Patterns[song.GetLayoutEntry(0)].Tempo; }

}  // namespace trillix
