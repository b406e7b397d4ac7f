#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "assembler/Assemb.h"

namespace trillix::test {

// One assembly into a buffer, with the object bytes cut to the reported count.
struct Assembled {
  AssemblyResult result;
  std::vector<std::uint8_t> bytes;
};

inline Assembled AssembleLines(Assembler& assembler, const std::vector<std::string>& lines) {
  auto buffer = std::make_unique<std::array<std::uint8_t, kObjectBufferSize>>();
  Assembled out;
  out.result = assembler.AssembleToBuffer(lines, *buffer);
  out.bytes.assign(buffer->begin(), buffer->begin() + static_cast<std::ptrdiff_t>(out.result.byteCount));
  return out;
}

inline Assembled AssembleLines(const std::vector<std::string>& lines) {
  Assembler assembler;
  return AssembleLines(assembler, lines);
}

}  // namespace trillix::test
