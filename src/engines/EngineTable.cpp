#include "engines/EngineTable.h"

#include <array>

#include "engines/MSD_Engine.h"
#include "engines/Phaser1Engine.h"
#include "engines/RMB_Engine.h"
#include "engines/SFX_Engine.h"
#include "engines/SVG_Engine.h"
#include "engines/TMB_Engine.h"

namespace trillix {

namespace {
const SFX_Engine kSpecialFx;
const TMB_Engine kMusicBox;
const MSD_Engine kMusicStudio;
const P1D_Engine kPhaser1Digital;
const P1S_Engine kPhaser1Synth;
const SVG_Engine kSavage;
const RMB_Engine kRomBeep;

const std::array<const TEngine*, 7> kEngines{&kSpecialFx, &kMusicBox, &kMusicStudio, &kPhaser1Digital,
                                             &kPhaser1Synth, &kSavage, &kRomBeep};
}  // namespace

std::span<const TEngine* const> Engines() { return kEngines; }

const TEngine* FindEngine(std::string_view id) {
  for (const TEngine* engine : kEngines)
    if (engine->Id() == id) return engine;
  return nullptr;
}

const TEngine* EngineForImage(int imageIndex) {
  for (const TEngine* engine : kEngines)
    if (engine->ImageIndex() == imageIndex) return engine;
  return nullptr;
}

}  // namespace trillix
