#include "compile/CompileTraits.h"

#include <algorithm>
#include <array>

namespace trillix {
namespace {

constexpr std::string_view kSpecialFxTrial[] = {
    "@player", "", "; *** DATA ***", "VECTOR_TABLE_LOC:    EQU $FE00", "BORDER_CLR:          EQU $0",
    "@tables", "", "@songdata"};
// The border colour is a data byte here, one byte more than in a compiled program.
constexpr std::string_view kMusicBoxTrial[] = {
    "@player", "", "; *** DATA ***", "BORDER_COL:               DEFB $00",
    "TEMPO:                    DEFB {2T+210}", "", "@songdata"};
constexpr std::string_view kPhaser1Trial[] = {"BORDER_COL:     EQU 0", "@player", "", "; *** DATA ***",
                                              "@tables", "", "@songdata"};
constexpr std::string_view kSavageTrial[] = {
    "@player", "", "; *** DATA ***", "VECTOR_TABLE_LOC:    EQU $FE00", "BORDER_CLR:          EQU $0", "",
    "@songdata"};

constexpr std::array<EngineCompileTraits, 7> kTraits{{
    {"SFX", true, PlayerMode::ExitOnKey, kSpecialFxTrial},
    {"TMB", false, std::nullopt, kMusicBoxTrial},
    {"MSD", false, std::nullopt, kMusicBoxTrial},
    {"P1D", false, std::nullopt, kPhaser1Trial},
    {"P1S", false, std::nullopt, kPhaser1Trial},
    {"SVG", false, PlayerMode::ExitOnKey, kSavageTrial},
    {"RMB", false, std::nullopt, {}},
}};

std::string Substitute(std::string_view line, int firstTempo) {
  std::string text(line);
  constexpr std::string_view kTempoToken = "{2T+210}";
  if (const auto at = text.find(kTempoToken); at != std::string::npos) {
    text.replace(at, kTempoToken.size(), std::to_string(2 * firstTempo + 210));
  }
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

void ExpandFrame(std::span<const std::string_view> frame, int firstTempo,
                 const std::function<void(EnginePiece)>& emit, std::vector<std::string>& lines) {
  for (const std::string_view line : frame) {
    if (line == "@player") {
      emit(EnginePiece::Player);
    } else if (line == "@tables") {
      emit(EnginePiece::Tables);
    } else if (line == "@songdata") {
      emit(EnginePiece::SongData);
    } else {
      lines.push_back(Substitute(line, firstTempo));
    }
  }
}

}  // namespace trillix
