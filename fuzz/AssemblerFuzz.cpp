// Feeds arbitrary text to the assembler, split into lines the way the command line
// splits a source file. Every run must end with a summary line and keep its object
// bytes inside the 64 KB buffer.

#include <array>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "assembler/Assemb.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string> lines;
  std::string line;
  for (std::size_t i = 0; i < size; ++i) {
    if (data[i] == '\n') {
      if (line.ends_with('\r')) line.pop_back();
      lines.push_back(std::move(line));
      line.clear();
    } else {
      line.push_back(static_cast<char>(data[i]));
    }
  }
  if (!line.empty()) lines.push_back(std::move(line));

  static const auto buffer = std::make_unique<std::array<std::uint8_t, trillix::kObjectBufferSize>>();
  trillix::Assembler assembler;
  const trillix::AssemblyResult result = assembler.AssembleToBuffer(lines, *buffer);
  if (result.messages.empty() || result.byteCount > trillix::kObjectBufferSize) std::abort();
  if (result.success != (result.errors == 0)) std::abort();
  return 0;
}
