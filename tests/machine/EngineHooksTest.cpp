#include <gtest/gtest.h>

#include <vector>

#include "machine/Machine48K.h"

namespace trillix {
namespace {

void Count(void* counter) { ++*static_cast<int*>(counter); }

EngineImage ImageWith(std::uint16_t origin, const std::vector<std::uint8_t>& program) {
  EngineImage image;
  for (std::size_t i = 0; i < program.size(); ++i) image.memory[origin + i] = program[i];
  return image;
}

// Runs single instructions until PC reaches `stop`.
void RunUntil(TSpecEmu& emu, std::uint16_t stop) {
  for (int guard = 0; emu.Regs().pc != stop && guard < 10000; ++guard) emu.Run(false);
  ASSERT_EQ(emu.Regs().pc, stop);
}

// Two "channels" share one routine at 8020h; only the one whose record is at 8083h
// reports a pattern start there.
const std::vector<std::uint8_t> kChannels = {
    0xDD, 0x21, 0x83, 0x80,  // 8000 LD IX,8083h
    0x00,                    // 8004 NOP            pattern start
    0x06, 0x03,              // 8005 LD B,3
    0x00,                    // 8007 NOP            tick, three times
    0x10, 0xFD,              // 8008 DJNZ 8007h
    0xDD, 0x21, 0x94, 0x80,  // 800A LD IX,8094h
    0xCD, 0x20, 0x80,        // 800E CALL 8020h     (IX = 8094h: silent)
    0xDD, 0x21, 0x83, 0x80,  // 8011 LD IX,8083h
    0xCD, 0x20, 0x80,        // 8015 CALL 8020h     (IX = 8083h: pattern start)
    0x18, 0xFE,              // 8018 JR $
    0, 0, 0, 0, 0, 0,        // 801A
    0x00,                    // 8020 NOP
    0xC9,                    // 8021 RET
};

TEST(EngineHooks, EventsFireBeforeTheHookedInstructionsWithTheirContext) {
  EngineImage image = ImageWith(0x8000, kChannels);
  image.patternStartHooks = {0x8004};
  image.patternStartHooksIfIx = {{0x8020, 0x8083}};
  image.tickHooks = {0x8007};
  TSpecEmu emu;
  emu.LoadEngineImage(image, 5);
  EXPECT_EQ(emu.EngineIndex(), 5);
  int patternStarts = 0, ticks = 0;
  emu.OnPatternStart = {&Count, &patternStarts};
  emu.OnTick = {&Count, &ticks};
  emu.Regs().pc = 0x8000;
  emu.Regs().sp = 0x7FF0;
  RunUntil(emu, 0x8005);
  EXPECT_EQ(patternStarts, 1);
  EXPECT_EQ(ticks, 0);
  RunUntil(emu, 0x8018);
  EXPECT_EQ(patternStarts, 2);
  EXPECT_EQ(ticks, 3);
}

TEST(EngineHooks, LoadingAnotherImageReplacesMemoryAndHooks) {
  EngineImage first = ImageWith(0x8000, kChannels);
  first.tickHooks = {0x8007};
  EngineImage second = ImageWith(0x8000, kChannels);
  second.memory[0x9000] = 0x42;
  TSpecEmu emu;
  emu.LoadEngineImage(first, 1);
  emu.LoadEngineImage(second, 2);
  EXPECT_EQ(emu.Peek(0x9000), 0x42);
  int ticks = 0;
  emu.OnTick = {&Count, &ticks};
  emu.Regs().pc = 0x8000;
  emu.Regs().sp = 0x7FF0;
  RunUntil(emu, 0x8018);
  EXPECT_EQ(ticks, 0);

  emu.SetEngineIndex(7);  // an index without an image keeps what is loaded
  EXPECT_EQ(emu.EngineIndex(), 7);
  EXPECT_EQ(emu.Peek(0x9000), 0x42);
}

// At the channel-start hook, DE points one byte into a channel's position list and IX
// at its record; a start position s moves the record to list entry s.
TEST(EngineHooks, ChannelStartMovesTheRecordToTheStartPosition) {
  const std::vector<std::uint8_t> setup = {
      0x11, 0x01, 0x90,        // 8000 LD DE,9001h   (list at 9000h)
      0xDD, 0x21, 0x00, 0xA0,  // 8003 LD IX,0A000h
      0x00,                    // 8007 NOP           channel start
      0x18, 0xFE,              // 8008 JR $
  };
  struct Case {
    const char* name;
    int startPosition;
    bool alsoTick;
    std::vector<std::uint8_t> record;  // IX+0 .. IX+4 afterwards
  };
  const std::vector<Case> cases = {
      {"position 0 changes nothing", 0, false, {0xEE, 0xEE, 0xEE, 0xEE, 0xEE}},
      {"position 2", 2, false, {0x44, 0x55, 0xEE, 0xEE, 4}},
      {"position 3", 3, false, {0x66, 0x77, 0xEE, 0xEE, 6}},
      {"a tick at the same place wins", 2, true, {0xEE, 0xEE, 0xEE, 0xEE, 0xEE}},
      {"an absurd position wraps like an address", 0x7FFFFFFF, false, {0xA5, 0x5A, 0xEE, 0xEE, 0xFE}},
  };
  for (const auto& c : cases) {
    EngineImage image = ImageWith(0x8000, setup);
    const std::vector<std::uint8_t> list = {0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77};
    for (std::size_t i = 0; i < list.size(); ++i) image.memory[0x9000 + i] = list[i];
    image.memory[0x8FFE] = 0xA5;  // just before the list
    image.memory[0x8FFF] = 0x5A;
    for (int i = 0; i < 5; ++i) image.memory[0xA000 + i] = 0xEE;
    image.channelStartHooks = {0x8007};
    if (c.alsoTick) image.tickHooks = {0x8007};
    TSpecEmu emu;
    emu.LoadEngineImage(image, 5);
    emu.SetStartPosition(c.startPosition);
    emu.Regs().pc = 0x8000;
    RunUntil(emu, 0x8008);
    const std::vector<std::uint8_t> record(emu.Memory().begin() + 0xA000,
                                           emu.Memory().begin() + 0xA005);
    EXPECT_EQ(record, c.record) << c.name;
  }
}

}  // namespace
}  // namespace trillix
