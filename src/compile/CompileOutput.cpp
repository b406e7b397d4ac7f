#include "compile/CompileOutput.h"

#include <array>
#include <memory>

#include "assembler/Assemb.h"
#include "compile/BasicLoader.h"
#include "compile/TapeImage.h"
#include "util/AtomicFileWrite.h"

namespace trillix {
namespace {

constexpr std::size_t kDiagnosticsShown = 10;

CompileOutcome Failed(CompileOutcome::Status status, std::string message) {
  CompileOutcome outcome;
  outcome.Result = status;
  outcome.Message = std::move(message);
  return outcome;
}

CompileOutcome AssemblyFailure(const AssemblyResult& result) {
  auto outcome = Failed(CompileOutcome::Status::AssemblyFailed,
                        "The song could not be compiled: the assembler found " + std::to_string(result.errors) +
                            " error(s). No file was written.");
  outcome.Diagnostics = result.Diagnostics();
  for (std::size_t i = 0; i < outcome.Diagnostics.size() && i < kDiagnosticsShown; ++i) {
    outcome.Message += (i == 0 ? "\r\n\r\n" : "\r\n") + outcome.Diagnostics[i];
  }
  if (outcome.Diagnostics.size() > kDiagnosticsShown) {
    outcome.Message += "\r\n(and " + std::to_string(outcome.Diagnostics.size() - kDiagnosticsShown) + " more)";
  }
  return outcome;
}

CompileOutcome Write(const std::filesystem::path& target, std::span<const std::uint8_t> bytes, std::size_t size,
                     OutputKind kind) {
  if (std::error_code error; !WriteFileAtomically(target, bytes, &error)) {
    const std::string reason =
        IsDiskFull(error) ? ": the disk is full." : ". Check that its folder exists and can be written to.";
    return Failed(CompileOutcome::Status::WriteFailed, "The file " + target.string() + " could not be written" + reason);
  }
  CompileOutcome outcome;
  outcome.Result = CompileOutcome::Status::Compiled;
  outcome.Size = size;
  outcome.Message = CompileSuccessText(size, kind);
  return outcome;
}

std::vector<std::uint8_t> TapeImage(const OutputRequest& request, std::span<const std::uint8_t> code) {
  std::vector<std::uint8_t> tape;
  if (request.Kind == OutputKind::TapeWithLoader) {
    BasicLoaderSettings loader;
    loader.Address = request.Address;
    loader.Mode = request.LoaderMode;
    loader.NextNoteOffset = request.NextNoteOffset;
    loader.Title = request.Title;
    loader.Author = request.Author;
    loader.VersionText = request.VersionText;
    AppendBasicLoaderBlocks(tape, BasicLoaderProgram(loader));
  }
  AppendCodeBlocks(tape, request.Title, static_cast<std::uint16_t>(request.Address), code);
  return tape;
}

}  // namespace

std::string_view CompiledSizeCaption(OutputKind kind) {
  if (FormOf(kind) == OutputForm::Listing) return "Listing text";
  return IsSongDataOnly(kind) ? "Song data" : "Player + song data";
}

std::string CompileSuccessText(std::size_t size, OutputKind kind) {
  return "Song compilation complete.\r\n\r\n" + std::string(CompiledSizeCaption(kind)) + ": " +
         std::to_string(size) + " bytes.";
}

std::vector<std::uint8_t> ListingBytes(const std::vector<std::string>& source) {
  std::vector<std::uint8_t> bytes;
  for (const auto& line : source) {
    bytes.insert(bytes.end(), line.begin(), line.end());
    bytes.insert(bytes.end(), {'\r', '\n'});
  }
  return bytes;
}

CompileOutcome WriteCompiledOutput(const std::vector<std::string>& source, const OutputRequest& request,
                                   const std::filesystem::path& target) {
  const OutputForm form = FormOf(request.Kind);
  if (form == OutputForm::Listing) {
    const auto listing = ListingBytes(source);
    return Write(target, listing, listing.size(), request.Kind);
  }

  auto object = std::make_unique<std::array<std::uint8_t, kObjectBufferSize>>();
  Assembler assembler;
  const AssemblyResult result = assembler.AssembleToBuffer(source, *object);
  if (!result.success) return AssemblyFailure(result);
  const std::span<const std::uint8_t> code(object->data(), result.byteCount);

  if (form == OutputForm::Binary) return Write(target, code, code.size(), request.Kind);
  if (code.size() > kMaxTapeDataLength) {
    return Failed(CompileOutcome::Status::WriteFailed,
                  "The compiled program (" + std::to_string(code.size()) + " bytes) is too large for a tape block.");
  }
  return Write(target, TapeImage(request, code), code.size(), request.Kind);
}

}  // namespace trillix
