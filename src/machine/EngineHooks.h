#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "machine/EngineImage.h"

namespace trillix {

// The program-counter hooks of the loaded engine. A bitmap of every hooked address keeps
// the per-instruction check to one bit test.
class EngineHooks {
 public:
  void Install(const EngineImage& image);

  bool Any(std::uint16_t pc) const { return (bitmap_[pc >> 6] >> (pc & 63)) & 1; }

  bool PatternStartAt(std::uint16_t pc, std::uint16_t ix) const;
  bool TickAt(std::uint16_t pc) const;
  bool ChannelStartAt(std::uint16_t pc) const;

  // One more address outside the engine's hooks (kept across Install), or none.
  void SetTrap(std::optional<std::uint16_t> address);
  bool TrapAt(std::uint16_t pc) const { return trap_ == pc; }

 private:
  std::array<std::uint64_t, 0x10000 / 64> bitmap_{};
  std::vector<std::uint16_t> patternStart_;
  std::vector<IndexedHook> patternStartIfIx_;
  std::vector<std::uint16_t> tick_;
  std::vector<std::uint16_t> channelStart_;
  std::optional<std::uint16_t> trap_;

  void MarkAll();
  void Mark(std::uint16_t pc) { bitmap_[pc >> 6] |= std::uint64_t{1} << (pc & 63); }
};

}  // namespace trillix
