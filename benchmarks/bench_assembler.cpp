// Assembly speed on a large generated source shaped like an engine's output: a player
// with labels, index operands and relative jumps, then song data as DEFB/DEFW lines.
#include <benchmark/benchmark.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "assembler/Assemb.h"

namespace {

std::vector<std::string> GeneratedSource(int blocks) {
  std::vector<std::string> lines{"                ORG 32768", "CHAN_ENDPOS     EQU 3", "TEMPO           EQU $10"};
  for (int b = 0; b < blocks; ++b) {
    const std::string n = std::to_string(b);
    for (const std::string& line : std::vector<std::string>{
             "LOOP_" + n + ":",
             "                LD A,(IX + CHAN_ENDPOS)   ; current position",
             "                CP (IX+4)",
             "                JR NZ,SKIP_" + n,
             "                LD (IX-2),A",
             "                LD HL,DATA_" + n,
             "                BIT 3,(IY+1)",
             "                LD (IX+5),TEMPO*2",
             "SKIP_" + n + ":      DJNZ LOOP_" + n,
             "                CALL NZ,LOOP_" + n,
             "                OUT ($FE),A",
             "DATA_" + n + ":      DEFB 1,2,3,4,\"AB\",TEMPO+1",
             "                DEFW LOOP_" + n + ",DATA_" + n + ",$+2",
         }) {
      lines.push_back(line);
    }
  }
  return lines;
}

void BM_AssembleGeneratedSource(benchmark::State& state) {
  const auto lines = GeneratedSource(static_cast<int>(state.range(0)));
  auto buffer = std::make_unique<std::array<std::uint8_t, trillix::kObjectBufferSize>>();
  trillix::Assembler assembler;
  for (auto _ : state) {
    const auto result = assembler.AssembleToBuffer(lines, *buffer);
    if (!result.success) state.SkipWithError("the generated source did not assemble");
    benchmark::DoNotOptimize(result.byteCount);
  }
  state.counters["lines/s"] =
      benchmark::Counter(static_cast<double>(lines.size()) * static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate);
  state.counters["lines"] = static_cast<double>(lines.size());
}
BENCHMARK(BM_AssembleGeneratedSource)->Arg(100)->Arg(400)->Unit(benchmark::kMillisecond);

void BM_ParseInstructionTable(benchmark::State& state) {
  for (auto _ : state) {
    benchmark::DoNotOptimize(trillix::InstructionTable::Parse(trillix::EmbeddedInstructionTableText()).Size());
  }
}
BENCHMARK(BM_ParseInstructionTable)->Unit(benchmark::kMicrosecond);

}  // namespace
