#include "engines/Engine.h"

namespace trillix {

void TEngine::EmitPlaybackSource(LineList&) const {}

PlaybackHookLabels TEngine::PlaybackHooks() const { return {}; }

void TEngine::LoadSong(PlaybackTarget&, const TSTSong&, int) const {}

void TEngine::LoadPattern(PlaybackTarget&, const TPattern&, const TSvgPatternFx&,
                          const TSTSong&) const {}

}  // namespace trillix
