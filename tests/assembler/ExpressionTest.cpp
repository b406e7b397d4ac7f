#include <gtest/gtest.h>

#include "assembler/AsmExpression.h"
#include "assembler/AsmLabels.h"

namespace trillix {
namespace {

TEST(Expression, Smoke) { EXPECT_EQ(EvaluateExpression("2+3*4", 0, nullptr).value, 20); }

}  // namespace
}  // namespace trillix
