#include "engines/PlaybackTarget.h"

#include <stdexcept>
#include <string>

namespace trillix {

std::uint16_t PlaybackTarget::Address(std::string_view label) const {
  const std::optional<std::int32_t> value = labels_.Find(label);
  if (!value) throw std::logic_error("engine image has no label " + std::string(label));
  return static_cast<std::uint16_t>(*value);
}

std::uint8_t PlaybackTarget::Peek(std::uint32_t address) const {
  return address < memory_.size() ? memory_[address] : 0;
}

void PlaybackTarget::Poke(std::uint32_t address, std::uint8_t value) {
  if (address < memory_.size()) memory_[address] = value;
}

void PlaybackTarget::PokeWord(std::uint32_t address, std::uint16_t value) {
  Poke(address, static_cast<std::uint8_t>(value & 0xFF));
  Poke(address + 1, static_cast<std::uint8_t>(value >> 8));
}

}  // namespace trillix
