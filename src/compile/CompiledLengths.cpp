#include "compile/CompiledLengths.h"

#include <array>
#include <memory>

#include "assembler/Assemb.h"
#include "compile/CompileTraits.h"
#include "engines/EngineTable.h"
#include "song/STSong.h"

namespace trillix {
namespace {

constexpr int kTrialAddress = 32768;
constexpr CompileOptions kTrialOptions{true, PlayerMode::ExitOnKey, 0};

std::vector<std::string> SizeTrialSource(const TEngine& engine, const EngineCompileTraits& traits,
                                         const TSTSong& song) {
  std::vector<std::string> lines{OrgLine(kTrialAddress)};
  const int firstTempo = song.Patterns[song.GetLayoutEntry(0)].Tempo;
  ExpandFrame(
      traits.SizeTrialFrame, firstTempo,
      [&](EnginePiece piece) {
        switch (piece) {
          case EnginePiece::Player:
            engine.EmitPlayer(lines, kTrialOptions);
            break;
          case EnginePiece::Tables:
            engine.EmitTables(lines);
            break;
          case EnginePiece::SongData:
            engine.EmitSongData(lines, song, kTrialOptions);
            break;
        }
      },
      lines);
  return lines;
}

}  // namespace

std::vector<CompiledLength> CompiledLengths(const TSTSong& song) {
  std::vector<CompiledLength> lengths;
  auto object = std::make_unique<std::array<std::uint8_t, kObjectBufferSize>>();
  Assembler assembler;
  for (const TEngine* engine : Engines()) {
    const EngineCompileTraits* traits = FindCompileTraits(engine->Id());
    if (traits == nullptr || traits->SizeTrialFrame.empty()) continue;
    CompiledLength length{engine->Id(), engine->Name(), 0};
    if (song.LayoutLength > 0) {
      const AssemblyResult result = assembler.AssembleToBuffer(SizeTrialSource(*engine, *traits, song), *object);
      if (result.success) length.Bytes = result.byteCount;
    }
    lengths.push_back(length);
  }
  return lengths;
}

}  // namespace trillix
