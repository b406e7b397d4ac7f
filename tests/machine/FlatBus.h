#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "machine/Z80Core.h"

namespace trillix::testing {

// 64 KB of plain RAM; IN returns the high byte of the port, as the instruction suite
// expects; OUTs are recorded.
struct FlatBus {
  struct PortWrite {
    std::uint16_t port;
    std::uint8_t value;
  };
  std::array<std::uint8_t, 0x10000>* memory;
  std::vector<PortWrite>* outs;

  std::uint8_t Read(std::uint16_t address) const { return (*memory)[address]; }
  void Write(std::uint16_t address, std::uint8_t value) { (*memory)[address] = value; }
  std::uint8_t In(std::uint16_t port) const { return static_cast<std::uint8_t>(port >> 8); }
  void Out(std::uint16_t port, std::uint8_t value, std::int32_t) { outs->push_back({port, value}); }
};

// A core on flat RAM with a program loaded at `origin`.
template <class Timing>
struct BasicFlatMachine {
  std::array<std::uint8_t, 0x10000> memory{};
  std::vector<FlatBus::PortWrite> outs;
  Z80Core<FlatBus, Timing> cpu{FlatBus{&memory, &outs}};

  BasicFlatMachine() = default;
  BasicFlatMachine(std::uint16_t origin, const std::vector<std::uint8_t>& program) {
    for (std::size_t i = 0; i < program.size(); ++i) memory[(origin + i) & 0xFFFF] = program[i];
    cpu.regs.pc = origin;
  }
  // Runs one instruction and returns the T-states it took.
  int Step() {
    const std::int32_t before = cpu.regs.countdown;
    cpu.Step();
    return before - cpu.regs.countdown;
  }
};

using FlatMachine = BasicFlatMachine<IdealTiming>;

}  // namespace trillix::testing
