#include "compile/TapeImage.h"

#include <algorithm>
#include <cassert>

#include "compile/BasicLoader.h"

namespace trillix {
namespace {

constexpr std::string_view kLoaderProgramName = "Trillix";
constexpr std::uint16_t kCodeHeaderParameter2 = 32768;

void AppendWord(std::vector<std::uint8_t>& bytes, std::uint16_t value) {
  bytes.push_back(static_cast<std::uint8_t>(value & 0xFF));
  bytes.push_back(static_cast<std::uint8_t>(value >> 8));
}

void AppendBlock(std::vector<std::uint8_t>& tape, std::uint8_t flag, std::span<const std::uint8_t> body) {
  assert(body.size() <= kMaxTapeDataLength);
  AppendWord(tape, static_cast<std::uint16_t>(body.size() + 2));
  tape.push_back(flag);
  tape.insert(tape.end(), body.begin(), body.end());
  tape.push_back(static_cast<std::uint8_t>(flag ^ TapeChecksum(body)));
}

}  // namespace

std::uint8_t TapeChecksum(std::span<const std::uint8_t> bytes) {
  std::uint8_t sum = 0;
  for (const std::uint8_t b : bytes) sum ^= b;
  return sum;
}

std::array<std::uint8_t, kTapeNameLength> TapeName(std::string_view text) {
  std::array<std::uint8_t, kTapeNameLength> name;
  name.fill(' ');
  std::copy_n(text.begin(), std::min(text.size(), kTapeNameLength), name.begin());
  return name;
}

void AppendHeaderBlock(std::vector<std::uint8_t>& tape, TapeHeaderType type, std::string_view name,
                       std::uint16_t dataLength, std::uint16_t parameter1, std::uint16_t parameter2) {
  std::vector<std::uint8_t> body{static_cast<std::uint8_t>(type)};
  const auto padded = TapeName(name);
  body.insert(body.end(), padded.begin(), padded.end());
  AppendWord(body, dataLength);
  AppendWord(body, parameter1);
  AppendWord(body, parameter2);
  AppendBlock(tape, kTapeHeaderFlag, body);
}

void AppendDataBlock(std::vector<std::uint8_t>& tape, std::span<const std::uint8_t> body) {
  AppendBlock(tape, kTapeDataFlag, body);
}

void AppendBasicLoaderBlocks(std::vector<std::uint8_t>& tape, std::span<const std::uint8_t> program) {
  const auto length = static_cast<std::uint16_t>(program.size());
  AppendHeaderBlock(tape, TapeHeaderType::Program, kLoaderProgramName, length, kBasicLoaderStartLine, length);
  AppendDataBlock(tape, program);
}

void AppendCodeBlocks(std::vector<std::uint8_t>& tape, std::string_view title, std::uint16_t address,
                      std::span<const std::uint8_t> code) {
  AppendHeaderBlock(tape, TapeHeaderType::Code, title, static_cast<std::uint16_t>(code.size()), address,
                    kCodeHeaderParameter2);
  AppendDataBlock(tape, code);
}

}  // namespace trillix
