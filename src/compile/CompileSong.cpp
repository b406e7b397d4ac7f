#include "compile/CompileSong.h"

#include <algorithm>

#include "compile/CompileTraits.h"
#include "compile/ValidateSettings.h"
#include "engines/EngineTable.h"
#include "engines/VersionText.h"
#include "song/STSong.h"

namespace trillix {
namespace {

CompileOutcome Refused(std::string message) {
  CompileOutcome outcome;
  outcome.Result = CompileOutcome::Status::Refused;
  outcome.Message = std::move(message);
  return outcome;
}

CompileOptions EngineOptions(const CompileSettings& settings) {
  return {settings.LoopAtEnd, settings.Mode, settings.Transpose};
}

}  // namespace

std::vector<std::string> BuildCompileSource(const TSTSong& song, const CompileSettings& settings) {
  const TEngine& engine = *FindEngine(settings.EngineId);
  if (IsSongDataOnly(settings.Kind)) {
    std::vector<std::string> lines{OrgLine(settings.Address)};
    engine.EmitSongData(lines, song, EngineOptions(settings));
    return lines;
  }
  return ProgramSource(engine, song, EngineOptions(settings),
                       {settings.Address, settings.Border, VectorTableDigits(settings.VectorTable)});
}

CompileOutcome CompileSong(const TSTSong& song, const CompileSettings& settings, const std::filesystem::path& target) {
  if (auto problem = ValidateSettings(song.LayoutLength, settings)) return Refused(std::move(*problem));
  if (auto problem = CheckOptionValues(settings)) return Refused(std::move(*problem));

  const TEngine& engine = *FindEngine(settings.EngineId);
  const EngineCompileTraits& traits = *FindCompileTraits(settings.EngineId);
  OutputRequest request;
  request.Kind = settings.Kind;
  request.Address = settings.Address;
  request.Title = song.Title;
  request.Author = song.Author;
  request.LoaderMode = static_cast<int>(traits.FixedLoaderMode.value_or(settings.Mode));
  request.NextNoteOffset = engine.NextNoteOffset().value_or(0);
  request.VersionText = ProgramVersionText();
  return WriteCompiledOutput(BuildCompileSource(song, settings), request, target);
}

}  // namespace trillix
