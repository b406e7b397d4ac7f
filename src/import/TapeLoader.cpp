#include "import/TapeLoader.h"

#include <algorithm>
#include <numeric>

namespace trillix {

namespace {

constexpr std::uint8_t kHeaderFlag = 0x00;
constexpr std::uint8_t kDataFlag = 0xFF;
constexpr std::uint8_t kCodeType = 3;
constexpr std::size_t kHeaderBytes = 19;  // flag, 17 header bytes, checksum

std::uint8_t Xor(std::span<const std::uint8_t> bytes) {
  return std::accumulate(bytes.begin(), bytes.end(), std::uint8_t{0},
                         [](std::uint8_t a, std::uint8_t b) { return static_cast<std::uint8_t>(a ^ b); });
}

// Splits the file into blocks; stops, with a message, at a block the file cuts short.
std::vector<std::span<const std::uint8_t>> TapeBlocks(std::span<const std::uint8_t> file, LoadOutcome& outcome) {
  std::vector<std::span<const std::uint8_t>> blocks;
  std::size_t offset = 0;
  while (offset < file.size()) {
    const std::size_t number = blocks.size() + 1;
    if (file.size() - offset < 2) {
      outcome.Say("The tape ends in the middle of the length of block " + std::to_string(number) + ".");
      break;
    }
    const std::size_t length = static_cast<std::size_t>(WordAt(file, offset));
    offset += 2;
    if (length > file.size() - offset) {
      outcome.Say("Tape block " + std::to_string(number) + " claims " + std::to_string(length) +
                  " bytes but the file holds only " + std::to_string(file.size() - offset) + " more.");
      break;
    }
    blocks.push_back(file.subspan(offset, length));
    offset += length;
  }
  return blocks;
}

}  // namespace

std::size_t CopyToMemory(SpectrumMemory& memory, std::size_t address, std::span<const std::uint8_t> bytes) {
  if (address >= memory.size()) return 0;
  const std::size_t count = std::min(bytes.size(), memory.size() - address);
  std::copy_n(bytes.begin(), count, memory.begin() + static_cast<std::ptrdiff_t>(address));
  return count;
}

LoadOutcome LoadTapeImage(std::span<const std::uint8_t> file, SpectrumMemory& memory) {
  LoadOutcome outcome;
  const auto blocks = TapeBlocks(file, outcome);
  for (std::size_t index = 0; index < blocks.size(); ++index) {
    const auto header = blocks[index];
    if (header.empty() || header[0] != kHeaderFlag) continue;  // data without a header
    if (header.size() < kHeaderBytes - 1) {
      outcome.Say("Tape block " + std::to_string(index + 1) + " is a header of only " + std::to_string(header.size()) +
                  " bytes; loading stops there.");
      break;
    }
    if (header[1] != kCodeType) {
      ++index;  // a program or array and its data
      continue;
    }
    const std::size_t dataLength = static_cast<std::size_t>(WordAt(header, 12));
    const std::size_t start = static_cast<std::size_t>(WordAt(header, 14));
    if (index + 1 >= blocks.size()) {
      outcome.Say("The tape ends after the code header of block " + std::to_string(index + 1) + ".");
      break;
    }
    const auto data = blocks[++index];
    if (data.size() != dataLength + 2) {
      outcome.Say("Tape block " + std::to_string(index + 1) + " holds " + std::to_string(data.size()) +
                  " bytes but its header announces " + std::to_string(dataLength + 2) + "; loading stops there.");
      break;
    }
    if (data[0] != kDataFlag) continue;
    if (Xor(data) != 0) {
      outcome.Say("Tape block " + std::to_string(index + 1) + " has a wrong checksum; its bytes were loaded as they are.");
    }
    CopyToMemory(memory, start, data.subspan(1, dataLength));
    outcome.Loaded = true;
  }
  return outcome;
}

}  // namespace trillix
