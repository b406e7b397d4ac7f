#include "machine/EngineHooks.h"

#include <algorithm>

namespace trillix {
namespace {

bool Contains(const std::vector<std::uint16_t>& addresses, std::uint16_t pc) {
  return std::find(addresses.begin(), addresses.end(), pc) != addresses.end();
}

}  // namespace

void EngineHooks::Install(const EngineImage& image) {
  patternStart_ = image.patternStartHooks;
  patternStartIfIx_ = image.patternStartHooksIfIx;
  tick_ = image.tickHooks;
  channelStart_ = image.channelStartHooks;
  MarkAll();
}

void EngineHooks::SetTrap(std::optional<std::uint16_t> address) {
  trap_ = address;
  MarkAll();
}

void EngineHooks::MarkAll() {
  bitmap_.fill(0);
  for (auto pc : patternStart_) Mark(pc);
  for (const auto& hook : patternStartIfIx_) Mark(hook.address);
  for (auto pc : tick_) Mark(pc);
  for (auto pc : channelStart_) Mark(pc);
  if (trap_) Mark(*trap_);
}

bool EngineHooks::PatternStartAt(std::uint16_t pc, std::uint16_t ix) const {
  return Contains(patternStart_, pc) ||
         std::any_of(patternStartIfIx_.begin(), patternStartIfIx_.end(),
                     [&](const IndexedHook& h) { return h.address == pc && h.requiredIx == ix; });
}

bool EngineHooks::TickAt(std::uint16_t pc) const { return Contains(tick_, pc); }

bool EngineHooks::ChannelStartAt(std::uint16_t pc) const { return Contains(channelStart_, pc); }

}  // namespace trillix
