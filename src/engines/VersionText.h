#pragma once
#include <optional>
#include <string>

namespace trillix {

struct ProgramVersion {
  int major = 0;
  int minor = 0;
  int patch = 0;
};

// "1.06.01" for version 1.6.1; "0.0.0.0000" when there is no version.
std::string FormatVersionText(const std::optional<ProgramVersion>& version);

// The version this program was built as (CMake project version).
ProgramVersion BuiltVersion();

// FormatVersionText(BuiltVersion()): the text the generated sources, the BASIC loader and
// the about box show.
std::string ProgramVersionText();

}  // namespace trillix
