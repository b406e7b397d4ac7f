#include <gtest/gtest.h>

#include "AsmTestSupport.h"

namespace trillix {
namespace {

using Bytes = std::vector<std::uint8_t>;

// A small source and either the object bytes or the first diagnostic it must give.
struct SourceCase {
  std::vector<std::string> lines;
  Bytes bytes;
  std::string error;  // text after "[Error] MEMORY_FILE, ", e.g. "line 1: Relative jump too far."
};

void PrintTo(const SourceCase& c, std::ostream* os) { *os << ::testing::PrintToString(c.lines); }

class Sources : public ::testing::TestWithParam<SourceCase> {};

TEST_P(Sources, AssembleToBytesOrReportTheFault) {
  const SourceCase& c = GetParam();
  const test::Assembled out = test::AssembleLines(c.lines);
  if (c.error.empty()) {
    EXPECT_TRUE(out.result.success) << ::testing::PrintToString(out.result.Diagnostics());
    EXPECT_EQ(out.bytes, c.bytes);
  } else {
    EXPECT_FALSE(out.result.success);
    ASSERT_FALSE(out.result.Diagnostics().empty());
    EXPECT_EQ(out.result.Diagnostics().front(), "[Error] MEMORY_FILE, " + c.error);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Instructions, Sources,
    ::testing::Values(
        // relative jumps: the base is the address after the jump
        SourceCase{{" JR T", "T EQU 129"}, {0x18, 0x7F}, ""},
        SourceCase{{" JR T", "T EQU 130"}, {}, "line 1: Relative jump too far."},
        SourceCase{{" ORG 1000", " DJNZ T", "T EQU 874"}, {0x10, 0x80}, ""},
        SourceCase{{" ORG 1000", " JR NZ,T", "T EQU 873"}, {}, "line 2: Relative jump too far."},
        SourceCase{{" JR $"}, {0x18, 0x00}, ""}, SourceCase{{" JR -2"}, {0x18, 0xFE}, ""},
        SourceCase{{"L: JR c,L"}, {0x38, 0xFE}, ""},
        SourceCase{{" JR UNDEF"}, {}, "line 1: Relative jump to undefined label."},
        SourceCase{{" JR (1)"}, {}, "line 1: Relative jump too far."},
        // index displacements
        SourceCase{{" LD (IX-128),A"}, {0xDD, 0x77, 0x80}, ""},
        SourceCase{{" LD (IX-129),A"}, {}, "line 1: Index register offset too far."},
        SourceCase{{" ld b,(iy+127)"}, {0xFD, 0x46, 0x7F}, ""},
        SourceCase{{"CHAN_NOTE_LEN_TOTAL EQU 9", " BIT 7,(IX+CHAN_NOTE_LEN_TOTAL)"}, {0xDD, 0xCB, 0x09, 0x7E}, ""},
        SourceCase{{"CHAN_ENDPOS EQU 3", " LD A,(IX + CHAN_ENDPOS)"}, {0xDD, 0x7E, 0x03}, ""},
        SourceCase{{" SLS (IY-2)"}, {0xFD, 0xCB, 0xFE, 0x36}, ""},
        SourceCase{{" LD A,(IX+UNDEF)"}, {}, "line 1: Index reference to undefined label."},
        SourceCase{{" LD A,(IX+(1))"}, {}, "line 1: Index register offset jump too far."},
        SourceCase{{" LD A,(IX)"}, {}, "line 1: Index register offset jump too far."},
        // displacement and value; the value counts from the next instruction
        SourceCase{{" LD (IX + 1),5"}, {0xDD, 0x36, 0x01, 0x05}, ""},
        SourceCase{{" ORG 100", " LD (IY-1),$"}, {0xFD, 0x36, 0xFF, 104}, ""},
        SourceCase{{" LD (IX+200),5"}, {}, "line 1: Index offset too far."},
        SourceCase{{" LD (IX+UNDEF),5"}, {}, "line 1: Relative jump to undefined label."},
        SourceCase{{" LD (IX+1),UNDEF"}, {}, "line 1: Label not defined."},
        // values: no range check, a leading sign counts from the instruction's address
        SourceCase{{" LD A,(1234)"}, {0x3A, 0xD2, 0x04}, ""}, SourceCase{{" LD A,1234"}, {0x3E, 0xD2}, ""},
        SourceCase{{" LD HL,0-1"}, {0x21, 0xFF, 0xFF}, ""},
        SourceCase{{" ORG 8000H", " LD HL,-1"}, {0x21, 0xFF, 0x7F}, ""},
        SourceCase{{" ORG $1234", " LD A,$"}, {0x3E, 0x34}, ""},
        SourceCase{{" LD (1234),HL", " LD HL,(1234)"}, {0x22, 0xD2, 0x04, 0x2A, 0xD2, 0x04}, ""},
        SourceCase{{" LD (1234),BC", " LD SP,(1234)"}, {0xED, 0x43, 0xD2, 0x04, 0xED, 0x7B, 0xD2, 0x04}, ""},
        SourceCase{{" LD (1234),IY", " LD IX,(1234)", " LD IX,1234"},
                   {0xFD, 0x22, 0xD2, 0x04, 0xDD, 0x2A, 0xD2, 0x04, 0xDD, 0x21, 0xD2, 0x04}, ""},
        SourceCase{{" CALL LATER", "LATER: RET"}, {0xCD, 0x03, 0x00, 0xC9}, ""},
        SourceCase{{" LD A,UNDEF"}, {}, "line 1: Label not defined."},
        SourceCase{{" LD A, B"}, {}, "line 1: Label not defined."},
        SourceCase{{" LD A,(1"}, {}, "line 1: Invalid parameter value."},
        SourceCase{{" LD A,"}, {}, "line 1: Invalid parameter value."},
        SourceCase{{" LD A,10/0"}, {}, "line 1: Invalid parameter value."},
        // fixed rows, aliases and spellings
        SourceCase{{" RST 38H", " RST $38", " rst 56", " RST 00H", " RST $08"}, {0xFF, 0xFF, 0xFF, 0xC7, 0xCF}, ""},
        SourceCase{{" RST 0038H"}, {}, "line 1: Unknown Instruction - RST 0038H"},
        SourceCase{{" DEC IYH", " OUT (C),C", " ld ixl,7"}, {0xFD, 0x25, 0xED, 0x49, 0xDD, 0x2E, 0x07}, ""},
        SourceCase{{" SLS B", " IN (C)", " OUT (C),0"}, {0xCB, 0x30, 0xED, 0x70, 0xED, 0x71}, ""},
        SourceCase{{" JP HL", " JP (HL)", " JP IX", " jp (iy)"}, {0xE9, 0xE9, 0xDD, 0xE9, 0xFD, 0xE9}, ""},
        SourceCase{{" EX AF,AF'", " im 2", " ex (sp),ix"}, {0x08, 0xED, 0x5E, 0xDD, 0xE3}, ""},
        SourceCase{{" FOO 1,2"}, {}, "line 1: Unknown Instruction - FOO 1,2"},
        SourceCase{{" ld a,,b"}, {}, "line 1: Invalid parameter value."}));

INSTANTIATE_TEST_SUITE_P(
    Directives, Sources,
    ::testing::Values(
        SourceCase{{" DEFB \"AB\",0,"}, {0x41, 0x42, 0x00}, ""}, SourceCase{{" DEFB \",\""}, {0x2C}, ""},
        SourceCase{{" DEFM \"it's\"x,'A'"}, {'i', 't', '\'', 's', 'x', 65}, ""},
        SourceCase{{" DEFB \"a\"b\",1"}, {'a', 'b', ',', '1'}, ""},
        SourceCase{{" ORG 10", " .BYTE $,$+1"}, {10, 11}, ""},
        SourceCase{{" DEFB 1,,2"}, {}, "line 1: Invalid byte parameter(s)."},
        SourceCase{{" DEFB"}, {}, "line 1: Invalid byte parameter(s)."},
        SourceCase{{" DEFB UNDEF"}, {}, "line 1: Invalid byte parameter(s)."},
        SourceCase{{" DEFB 10/0"}, {}, "line 1: Invalid byte parameter(s)."},
        SourceCase{{" DEFW 1234,$FFFF"}, {0xD2, 0x04, 0xFF, 0xFF}, ""},
        SourceCase{{" WORD L,L", "L: .DEFW 0-2"}, {4, 0, 4, 0, 0xFE, 0xFF}, ""},
        SourceCase{{" DEFW 1,,2"}, {}, "line 1: Invalid word parameter(s)."},
        SourceCase{{" DEFW \"AB\""}, {}, "line 1: Invalid word parameter(s)."},
        // EQU: only earlier labels; low 16 bits; hexadecimal operands re-checked in pass 2
        SourceCase{{"X EQU $10", "Y EQU X+1", " DEFB Y"}, {17}, ""},
        SourceCase{{"M EQU 0-1", " DEFW M"}, {0xFF, 0xFF}, ""},
        SourceCase{{"Y EQU Z+1", "Z EQU 1"}, {}, "line 1: Invalid EQUates parameter."},
        SourceCase{{"Y EQU 70000"}, {}, "line 1: Value overflows word."},
        SourceCase{{"Y EQU 0-32769"}, {}, "line 1: Value overflows word."},
        SourceCase{{" EQU 5"}, {}, "line 1: EQU directive must have a label."},
        SourceCase{{"Y EQU $+2"}, {}, "line 1: Invalid hex value."},
        // ORG: a literal, never lower than the code so far, no padding
        SourceCase{{" ORG 60000", " DEFB 1", " ORG 61000", " DEFB 2"}, {1, 2}, ""},
        SourceCase{{" ORG %1000", "L: DEFW L"}, {8, 0}, ""}, SourceCase{{" ORG 0FFH", "L: DEFW L"}, {0xFF, 0}, ""},
        SourceCase{{" ORG 40000", " NOP", " ORG 32768"}, {}, "line 3: Attempt to set origin lower than current assembly location."},
        SourceCase{{" ORG 70000"}, {}, "line 1: Origin must be in the range 0 - 65535."},
        SourceCase{{" ORG START"}, {}, "line 1: Origin must be in the range 0 - 65535."},
        SourceCase{{" ORG $12G4"}, {}, "line 1: Invalid origin. Unable to parse hex value."},
        SourceCase{{" ORG %102"}, {}, "line 1: Invalid origin. Unable to parse binary value."},
        // labels
        SourceCase{{"START: NOP", "START:"}, {}, "line 2: Duplicate label definition."},
        SourceCase{{"X EQU 1", "X EQU 2"}, {}, "line 2: Duplicate label definition."},
        SourceCase{{" NOP", "HERE: ORG 100", " DEFW HERE"}, {0x00, 0x01, 0x00}, ""},
        SourceCase{{"LABEL:", " NOP", " DEFW LABEL"}, {0x00, 0x00, 0x00}, ""},
        SourceCase{{"Lower: NOP", "lower: DEFB Lower,lower"}, {0x00, 0x00, 0x01}, ""}));

}  // namespace
}  // namespace trillix
