#pragma once
// From a finished source to the output file: assembles it (unless a listing is asked
// for) and writes the tape image, the binary or the listing. Nothing is written unless
// the whole output is ready, so a failed assembly never leaves a partial or empty file
// and never touches an existing one.

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "compile/CompileOptions.h"

namespace trillix {

struct CompileOutcome {
  enum class Status {
    Compiled,        // the file is written; Size is what to report
    Refused,         // the settings did not pass their checks; Message says why
    AssemblyFailed,  // the assembler found errors; Diagnostics lists them, nothing written
    WriteFailed,     // the output could not be written; Message says why
  };
  Status Result = Status::Refused;
  std::size_t Size = 0;  // bytes reported: object bytes, or the listing's file size
  std::string Message;   // the text to show the user
  std::vector<std::string> Diagnostics;

  bool Succeeded() const { return Result == Status::Compiled; }
};

// What the reported size counts for an output kind: "Player + song data", "Song data"
// (the song-data-only kinds) or "Listing text" (the listings, whose size is the text's).
std::string_view CompiledSizeCaption(OutputKind kind);
// "Song compilation complete.\r\n\r\n" + the caption + ": " + size + " bytes."
std::string CompileSuccessText(std::size_t size, OutputKind kind);

struct OutputRequest {
  OutputKind Kind = OutputKind::TapeWithLoader;
  int Address = 60000;
  std::string Title;
  std::string Author;
  int LoaderMode = 1;      // player mode the BASIC loader is written for
  int NextNoteOffset = 0;  // play-next-note entry from the start address (loader mode 2)
  std::string VersionText;
};

CompileOutcome WriteCompiledOutput(const std::vector<std::string>& source, const OutputRequest& request,
                                   const std::filesystem::path& target);

// The listing's bytes: every line followed by CR LF.
std::vector<std::uint8_t> ListingBytes(const std::vector<std::string>& source);

}  // namespace trillix
