#pragma once
#include <cstddef>
#include <cstdint>

namespace trillix {

// Outcome of one line or instruction handler.
enum class LineResult {
  Ok,
  Warning,     // counted as a warning
  Error,       // counted as an error
  Internal,    // an internal failure, never counted
  NotHandled,  // not a directive, or no table row fits
};

// Outcome of evaluating a term or an expression.
enum class EvaluateStatus {
  Ok,
  BadTerm,    // a term is not a valid number (or the expression is empty, or divides by zero)
  Undefined,  // a label is not known, or an operator is not recognised
};

// The object output never passes this many bytes, and no byte lands above address 65535.
constexpr std::size_t kObjectBufferSize = 65536;

// The name under which diagnostics refer to a source held in memory.
inline constexpr const char* kMemorySourceName = "MEMORY_FILE";

}  // namespace trillix
