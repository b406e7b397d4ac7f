#pragma once
#include <cstdint>
#include <span>

namespace trillix {

constexpr std::size_t kRom48Size = 16384;

// The standard 48K ROM, embedded at build time.
std::span<const std::uint8_t, kRom48Size> Rom48();

}  // namespace trillix
