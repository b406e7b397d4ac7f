#pragma once
// Tape images (.tap): the code blocks of a tape, copied to their load addresses.

#include "import/SpectrumMemory.h"

namespace trillix {

// Loads every code block that follows a code header: header bytes 12-13 give the data
// length, 14-15 the start address; the data block must be that length plus its flag and
// checksum bytes. Other blocks are skipped. Loading stops at the first block that does
// not fit the file or does not match its header; what was loaded before stays. Loaded
// is true when at least one code block was copied. A wrong checksum is reported but the
// bytes are still used: hand-made tapes often carry one.
LoadOutcome LoadTapeImage(std::span<const std::uint8_t> file, SpectrumMemory& memory);

}  // namespace trillix
