#pragma once
// The 64 KB memory picture that tapes and snapshots are loaded into for the song ripper,
// and what a loader has to say about a file.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace trillix {

using SpectrumMemory = std::array<std::uint8_t, 65536>;

enum class LoadMessageKind { Warning, Information, Plain };

struct LoadMessage {
  std::string Text;  // may hold "\r\n" line breaks
  LoadMessageKind Kind = LoadMessageKind::Warning;
};

struct LoadOutcome {
  bool Loaded = false;  // memory received bytes worth searching
  std::vector<LoadMessage> Messages;

  void Say(std::string text, LoadMessageKind kind = LoadMessageKind::Warning) {
    Messages.push_back({std::move(text), kind});
  }
};

// Copies bytes to memory from address on; bytes that would fall beyond 0xFFFF are
// dropped. Returns how many were copied.
std::size_t CopyToMemory(SpectrumMemory& memory, std::size_t address, std::span<const std::uint8_t> bytes);

// Little-endian word at offset; the caller has checked that both bytes exist.
inline int WordAt(std::span<const std::uint8_t> bytes, std::size_t offset) {
  return bytes[offset] | (bytes[offset + 1] << 8);
}

// Word at a memory address; the high byte wraps round to address 0.
inline int MemoryWord(const SpectrumMemory& memory, int address) {
  return memory[static_cast<std::size_t>(address & 0xFFFF)] | (memory[static_cast<std::size_t>((address + 1) & 0xFFFF)] << 8);
}

}  // namespace trillix
