#include <gtest/gtest.h>

#include "assembler/AsmExpression.h"
#include "assembler/AsmLabels.h"
#include "assembler/AsmUtils.h"

namespace trillix {
namespace {

using S = EvaluateStatus;

struct ExprCase {
  const char* text;
  std::int32_t base;
  EvaluateStatus status;
  std::int32_t value;  // on failure: the value accumulated before the failing term
};

class Expressions : public ::testing::TestWithParam<ExprCase> {
 protected:
  static LabelTable Labels() {
    LabelTable labels;
    for (const auto& [name, value] : std::vector<std::pair<const char*, std::int32_t>>{
             {"VECTOR_TABLE_LOC", 0xFE00}, {"DRUM_TABLE", 1000}, {"CHAN_0_DATA", 100},
             {"CHAN_NOTE_LEN_REMAIN", 5}, {"PATCH", 7}, {"CHAN_ENDPOS", 3}, {"MINUS1", -1}, {"lower", 9}}) {
      labels.Add(name, value);
    }
    return labels;
  }
};

TEST_P(Expressions, EvaluateLeftToRight) {
  const ExprCase& c = GetParam();
  const LabelTable labels = Labels();
  const Evaluation e = EvaluateExpression(c.text, c.base, &labels);
  EXPECT_EQ(e.status, c.status) << c.text;
  EXPECT_EQ(e.value, c.value) << c.text;
}

INSTANTIATE_TEST_SUITE_P(
    Table, Expressions,
    ::testing::Values(
        // labels and operators, strictly left to right
        ExprCase{"VECTOR_TABLE_LOC / 256", 0, S::Ok, 254}, ExprCase{"DRUM_TABLE - 236", 0, S::Ok, 764},
        ExprCase{"CHAN_0_DATA + CHAN_NOTE_LEN_REMAIN", 0, S::Ok, 105}, ExprCase{"2+3*4", 0, S::Ok, 20},
        ExprCase{"17^5", 0, S::Ok, 2}, ExprCase{"-7/2", 0, S::Ok, -3}, ExprCase{"0-7^2", 0, S::Ok, -1},
        ExprCase{"1<<4", 0, S::Ok, 16}, ExprCase{"1 << 33", 0, S::Ok, 2}, ExprCase{"$FF>>4", 0, S::Ok, 15},
        ExprCase{"0-1>>28", 0, S::Ok, 15}, ExprCase{"12&10|1", 0, S::Ok, 9}, ExprCase{"lower*2", 0, S::Ok, 18},
        ExprCase{"0-2147483647-1/MINUS1", 0, S::Ok, INT32_MIN}, ExprCase{"65536*65536", 0, S::Ok, 0},
        // number forms
        ExprCase{"FFH", 0, S::Ok, 255}, ExprCase{"0FFH", 0, S::Ok, 255}, ExprCase{"0ffh", 0, S::Ok, 255},
        ExprCase{"$FF", 0, S::Ok, 255}, ExprCase{"%11111111", 0, S::Ok, 255}, ExprCase{"255", 0, S::Ok, 255},
        ExprCase{"0xFF", 0, S::Ok, 255}, ExprCase{"'A'", 0, S::Ok, 65}, ExprCase{"' '", 0, S::Ok, 32},
        ExprCase{"'+'", 0, S::Ok, 43}, ExprCase{"%", 0, S::Ok, 0}, ExprCase{"$FFFFFFFF", 0, S::Ok, -1},
        ExprCase{"2147483647", 0, S::Ok, INT32_MAX},
        // "$" and a leading sign count from the base
        ExprCase{"$", 1234, S::Ok, 1234}, ExprCase{"$+2", 10, S::Ok, 12}, ExprCase{"-3", 100, S::Ok, 97},
        ExprCase{"+5", 100, S::Ok, 105}, ExprCase{" + CHAN_ENDPOS", 100, S::Ok, 3},
        // failures
        ExprCase{"PATCH", 0, S::BadTerm, 0}, ExprCase{"UNKNOWN", 0, S::Undefined, 0},
        ExprCase{"3+UNKNOWN", 0, S::Undefined, 3}, ExprCase{"(5)", 0, S::BadTerm, 0},
        ExprCase{"1<=2", 0, S::Undefined, 1}, ExprCase{"5/0", 0, S::BadTerm, 5}, ExprCase{"5^0", 0, S::BadTerm, 5},
        ExprCase{"", 0, S::BadTerm, 0}, ExprCase{"   ", 0, S::BadTerm, 0}, ExprCase{"$123456789", 0, S::BadTerm, 0},
        ExprCase{"2147483648", 0, S::BadTerm, 0}, ExprCase{"%102", 0, S::BadTerm, 0},
        ExprCase{"H", 0, S::BadTerm, 0}, ExprCase{"1ABC", 0, S::BadTerm, 0}));

TEST(Expressions, LabelsReadAsZeroWhenNotResolved) {
  EXPECT_EQ(EvaluateExpression("UNKNOWN+5", 0, nullptr).value, 5);
  EXPECT_EQ(EvaluateExpression("UNKNOWN+5", 0, nullptr).status, S::Ok);
}

struct SplitCase {
  const char* line;
  bool comment;
  const char* label;
  const char* mnemonic;
  const char* operand;
};

class LineSplitting : public ::testing::TestWithParam<SplitCase> {};

TEST_P(LineSplitting, GivesLabelMnemonicAndOperand) {
  const SplitCase& c = GetParam();
  const SourceLine parts = SplitLine(c.line);
  EXPECT_EQ(parts.comment, c.comment) << c.line;
  EXPECT_EQ(parts.label, c.label) << c.line;
  EXPECT_EQ(parts.mnemonic, c.mnemonic) << c.line;
  EXPECT_EQ(parts.operand, c.operand) << c.line;
}

INSTANTIATE_TEST_SUITE_P(
    Table, LineSplitting,
    ::testing::Values(SplitCase{"; whole line", true, "", "", ""}, SplitCase{"   ; indented", true, "", "", ""},
                      SplitCase{"LABEL: NOP", false, "LABEL", "NOP", ""},
                      SplitCase{"LABEL:", false, "LABEL", "", ""}, SplitCase{"LABEL:   ", false, "LABEL", "", ""},
                      SplitCase{"LOOP\tRET", false, "LOOP", "RET", ""},
                      SplitCase{"START EQU 10 ; comment", false, "START", "EQU", "10"},
                      SplitCase{"  ld a,(ix + 5)   ; comment", false, "", "LD", "a,(ix + 5)"},
                      SplitCase{" ld\ta,5", false, "", "LD", "a,5"},
                      SplitCase{"                EX AF,AF'       ; swap", false, "", "EX", "AF,AF'"},
                      SplitCase{" ex af,af' ; swap", false, "", "EX", "af,af'"},
                      SplitCase{" DEFB \"a;b\",1 ; c", false, "", "DEFB", "\"a;b\",1"},
                      SplitCase{" DEFB \"it's;\",1 ; c", false, "", "DEFB", "\"it's;\",1"},
                      SplitCase{" CP ';' ; c", false, "", "CP", "';'"}));

TEST(LineSplitting, CutsTheTextAfterTheLabelAt512Characters) {
  const SourceLine parts = SplitLine(" DEFB " + std::string(600, '1'));
  EXPECT_EQ(parts.operand.size(), 512u - std::string("DEFB ").size());
}

}  // namespace
}  // namespace trillix
