#include <gtest/gtest.h>

#include "machine/Rom48.h"

namespace trillix {
namespace {

TEST(Rom48, StartsWithDiAndHoldsTheCopyrightMessage) {
  auto rom = Rom48();
  EXPECT_EQ(rom[0], 0xF3);  // DI
  const std::string image(rom.begin(), rom.end());
  EXPECT_NE(image.find("1982 Sinclair Research Lt"), std::string::npos);
}

}  // namespace
}  // namespace trillix
