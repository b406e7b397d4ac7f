#include "engines/Engine.h"

#include <stdexcept>

#include "engines/EngineText.h"

namespace trillix {

void TEngine::EmitPlaybackSource(LineList&) const {}

PlaybackHookLabels TEngine::PlaybackHooks() const { return {}; }

void TEngine::LoadSong(PlaybackTarget&, const TSTSong&, int) const {}

void TEngine::LoadPattern(PlaybackTarget&, const TPattern&, const TSvgPatternFx&,
                          const TSTSong&) const {}

LineList ProgramSource(const TEngine& engine, const TSTSong& song, const CompileOptions& options,
                       const ProgramFrame& frame) {
  LineList lines{"                ORG " + Dec(frame.address)};
  engine.EmitProgram(lines, song, options, frame);
  return lines;
}

}  // namespace trillix
