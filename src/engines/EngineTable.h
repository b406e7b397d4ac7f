#pragma once
#include <optional>
#include <span>
#include <string_view>

#include "engines/Engine.h"

namespace trillix {

// Every engine built so far, in the compile dialog's order.
std::span<const TEngine* const> Engines();

// By id ("TMB", ..., "RMB"); nullptr when there is no such engine.
const TEngine* FindEngine(std::string_view id);
// By the emulator's image index (0..5, the song document's engine index); nullptr if none.
const TEngine* EngineForImage(int imageIndex);

}  // namespace trillix
