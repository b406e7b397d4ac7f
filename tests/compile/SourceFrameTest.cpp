#include "compile/SourceFrame.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace trillix {
namespace {

using Lines = std::vector<std::string>;

// Expands a frame with the engine pieces shown as markers.
Lines Expand(std::span<const std::string_view> frame, const FrameValues& values) {
  Lines lines;
  ExpandFrame(
      frame, values,
      [&](EnginePiece piece) {
        lines.push_back(piece == EnginePiece::Player ? "<player>" : piece == EnginePiece::Tables ? "<tables>" : "<data>");
      },
      lines);
  return lines;
}

const std::string kStars = "; " + std::string(72, '*');

TEST(SourceFrame, ProgramFramePerEngine) {
  const FrameValues values{5, 0xFD00, 3};
  struct Case {
    std::string engine;
    Lines expected;
  };
  const Case cases[] = {
      {"SFX",
       {"<player>", "", "; *** DATA ***", "VECTOR_TABLE_LOC:    EQU $FD00", "BORDER_CLR:          EQU $5", "<tables>",
        "", "<data>"}},
      {"TMB",
       {"<player>", "", "; *** DATA ***", "BORDER_COL:               EQU $5", "TEMPO:                    DEFB 216",
        "", "<data>"}},
      {"MSD",
       {"<player>", "", "; *** DATA ***", "BORDER_COL:               EQU $5", "TEMPO:                    DEFB 216",
        "", "<data>"}},
      {"P1D", {"BORDER_COL:     EQU  $5", "", "<player>", "<tables>", "", "<data>"}},
      {"P1S", {"BORDER_COL:     EQU  $5", "", "<player>", "<tables>", "", "<data>"}},
      {"SVG",
       {"<player>", "", kStars, "; * Song data...", kStars, "VECTOR_TABLE_LOC:    EQU $FD00",
        "BORDER_CLR:          EQU $5", "", "<data>"}},
      {"RMB", {"<player>", "", "; *** DATA ***", "TEMPO:                    DEFB 14", "", "<data>"}},
  };
  ASSERT_EQ(AllCompileTraits().size(), std::size(cases));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.engine);
    const auto* traits = FindCompileTraits(c.engine);
    ASSERT_NE(traits, nullptr);
    EXPECT_EQ(Expand(traits->ProgramFrame, values), c.expected);
  }
}

TEST(SourceFrame, RomBeepTempoNeverBelowOne) {
  const auto* traits = FindCompileTraits("RMB");
  EXPECT_THAT(Expand(traits->ProgramFrame, {0, 0xFE00, 20}), testing::Contains("TEMPO:                    DEFB 1"));
  EXPECT_THAT(Expand(traits->ProgramFrame, {0, 0xFE00, 16}), testing::Contains("TEMPO:                    DEFB 1"));
  EXPECT_THAT(Expand(traits->ProgramFrame, {0, 0xFE00, 1}), testing::Contains("TEMPO:                    DEFB 16"));
}

// The size trial uses fixed values, whatever the dialog holds.
TEST(SourceFrame, SizeTrialFramePerEngine) {
  const FrameValues values{5, 0xFD00, 10};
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
      {"P1S", {"BORDER_COL:     EQU 0", "<player>", "", "; *** DATA ***", "<tables>", "", "<data>"}},
      {"SVG",
       {"<player>", "", "; *** DATA ***", "VECTOR_TABLE_LOC:    EQU $FE00", "BORDER_CLR:          EQU $0", "",
        "<data>"}},
      {"RMB", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.engine);
    EXPECT_EQ(Expand(FindCompileTraits(c.engine)->SizeTrialFrame, values), c.expected);
  }
}

TEST(SourceFrame, OrgLine) { EXPECT_EQ(OrgLine(60000), "                ORG 60000"); }

}  // namespace
}  // namespace trillix
