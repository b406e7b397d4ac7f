#include "compile/CompileTraits.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace trillix {
namespace {

using Lines = std::vector<std::string>;

// Expands a frame with the engine pieces shown as markers.
Lines Expand(std::span<const std::string_view> frame, int firstTempo) {
  Lines lines;
  ExpandFrame(
      frame, firstTempo,
      [&](EnginePiece piece) {
        lines.push_back(piece == EnginePiece::Player ? "<player>" : piece == EnginePiece::Tables ? "<tables>" : "<data>");
      },
      lines);
  return lines;
}

TEST(CompileTraits, SizeTrialFramePerEngine) {
  struct Case {
    std::string engine;
    Lines expected;
  };
  const Case cases[] = {
      {"SFX",
       {"<player>", "", "; *** DATA ***", "VECTOR_TABLE_LOC:    EQU $FE00", "BORDER_CLR:          EQU $0", "<tables>",
        "", "<data>"}},
      {"TMB",
       {"<player>", "", "; *** DATA ***", "BORDER_COL:               DEFB $00", "TEMPO:                    DEFB 230",
        "", "<data>"}},
      {"MSD",
       {"<player>", "", "; *** DATA ***", "BORDER_COL:               DEFB $00", "TEMPO:                    DEFB 230",
        "", "<data>"}},
      {"P1D", {"BORDER_COL:     EQU 0", "<player>", "", "; *** DATA ***", "<tables>", "", "<data>"}},
      {"P1S", {"BORDER_COL:     EQU 0", "<player>", "", "; *** DATA ***", "<tables>", "", "<data>"}},
      {"SVG",
       {"<player>", "", "; *** DATA ***", "VECTOR_TABLE_LOC:    EQU $FE00", "BORDER_CLR:          EQU $0", "",
        "<data>"}},
      {"RMB", {}},  // ROM Beep has no size figure
  };
  ASSERT_EQ(AllCompileTraits().size(), std::size(cases));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.engine);
    const auto* traits = FindCompileTraits(c.engine);
    ASSERT_NE(traits, nullptr);
    EXPECT_EQ(Expand(traits->SizeTrialFrame, 10), c.expected);
  }
  EXPECT_EQ(FindCompileTraits("XYZ"), nullptr);
}

TEST(CompileTraits, OrgLine) { EXPECT_EQ(OrgLine(60000), "                ORG 60000"); }

}  // namespace
}  // namespace trillix
