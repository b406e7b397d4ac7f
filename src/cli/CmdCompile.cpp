#include "cli/CmdCompile.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <map>
#include <memory>

#include "cli/CommandErrors.h"
#include "compile/CompileOutput.h"
#include "compile/CompileSong.h"
#include "engines/EngineRegistry.h"
#include "song/STSong.h"

namespace trillix::cli {
namespace {

const std::map<std::string, OutputKind> kKindNames{
    {"tap-loader", OutputKind::TapeWithLoader}, {"tap", OutputKind::TapeCodeOnly},
    {"bin", OutputKind::Binary},                {"asm", OutputKind::Listing},
    {"data-tap", OutputKind::SongDataTape},     {"data-bin", OutputKind::SongDataBinary},
    {"data-asm", OutputKind::SongDataListing}};

const std::map<std::string, PlayerMode> kPlayerModeNames{
    {"key", PlayerMode::ExitOnKey}, {"note", PlayerMode::ExitAfterNote}, {"continuous", PlayerMode::Continuous}};

struct CompileArguments {
  std::string song;
  std::string output;
  std::string engine;
  std::string kind;
  std::string address = "60000";
  int border = 0;
  int transpose = 0;
  bool exit = false;
  std::string playerMode = "key";
  std::string vector = "FE00";
};

std::string Upper(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::toupper(c); });
  return text;
}

// "TMB (The Music Box), MSD (The Music Studio), ...": every engine that can compile.
std::string EngineList() {
  std::string list;
  for (const EngineDescriptor& engine : EngineDescriptors()) {
    if (!list.empty()) list += ", ";
    list += std::string(engine.Id) + " (" + std::string(engine.Name) + ")";
  }
  return list;
}

// "FE00", "0xFE00" or "$FE00"; nothing for text that is not four hexadecimal digits.
std::optional<std::uint16_t> ParseVectorTable(std::string text) {
  text = Upper(text);
  if (text.rfind("0X", 0) == 0) text.erase(0, 2);
  if (text.rfind("$", 0) == 0) text.erase(0, 1);
  if (text.size() != 4 || text.find_first_not_of("0123456789ABCDEF") != std::string::npos) return std::nullopt;
  return static_cast<std::uint16_t>(std::stoul(text, nullptr, 16));
}

int RunCompile(const CompileArguments& args, std::ostream& out, std::ostream& err) {
  const CommandErrors errors("compile", err);
  const auto song = LoadSongArgument(args.song, errors);
  if (!song) return 1;

  CompileOptions options;
  options.EngineId = args.engine.empty() ? song->Engine : Upper(args.engine);
  options.Address = ParseCompileAddress(args.address);
  options.Border = args.border;
  options.Transpose = args.transpose;
  options.LoopAtEnd = !args.exit;
  options.Mode = kPlayerModeNames.at(args.playerMode);

  if (!args.kind.empty()) {
    options.Kind = kKindNames.at(args.kind);
  } else {
    // The output name's extension gives the kind: .tap a tape with loader, .bin, .asm.
    std::string extension = std::filesystem::path(args.output).extension().string();
    if (!extension.empty()) extension.erase(0, 1);
    const auto byExtension = OutputKindForExtension(extension);
    if (!byExtension) {
      return errors.Fail("cannot tell the output kind from the name " + args.output +
                         ": give --kind, or end the name in .tap, .bin or .asm");
    }
    options.Kind = *byExtension;
  }

  const auto table = ParseVectorTable(args.vector);
  if (!table) {
    return errors.Fail("the interrupt vector table is given as four hexadecimal digits (FE00, 3900, FD00 .. 8000), "
                       "not \"" + args.vector + "\"");
  }
  options.VectorTable = *table;

  if (!OutputFolderExists(args.output, errors)) return 1;
  const CompileOutcome outcome = CompileSong(*song, options, args.output);
  if (!outcome.Succeeded()) return errors.Fail(args.song + ": " + ForTerminal(outcome.Message));
  out << CompiledSizeCaption(options.Kind) << ": " << outcome.Size << " bytes.\n";
  return 0;
}

}  // namespace

void AddCompileCommand(CLI::App& app, std::ostream& out, std::ostream& err) {
  auto args = std::make_shared<CompileArguments>();
  CLI::App* command = app.add_subcommand("compile", "Compile a song into a tape image, a binary or a listing");
  command->add_option("song", args->song, "The song file (.kxsong)")->required();
  command->add_option("-o,--output", args->output, "The file to write")->required();
  command->add_option("--engine", args->engine, EngineList() + " (default: the song's own)");
  command->add_option("--kind", args->kind,
                      "tap-loader, tap, bin, asm, data-tap, data-bin or data-asm (default: from the output's "
                      "extension, .tap meaning tap-loader)")
      ->check(CLI::IsMember(kKindNames));
  command->add_option("--address", args->address, "Load and start address of the player, 16384..65300")
      ->capture_default_str();
  command->add_option("--border", args->border, "Border colour 0-7")->check(CLI::Range(0, 7))->capture_default_str();
  command->add_option("--transpose", args->transpose, "Transposition in semitones, -12..12")
      ->check(CLI::Range(-12, 12))
      ->capture_default_str();
  command->add_flag("--exit", args->exit, "Exit at the end of the song instead of looping back to the loop start");
  command->add_option("--player-mode", args->playerMode, "key (exit on a key), note (exit after every note) or "
                                                         "continuous")
      ->check(CLI::IsMember(kPlayerModeNames))
      ->capture_default_str();
  command->add_option("--vector", args->vector, "Interrupt vector table: FE00, 3900 or FD00..8000")
      ->capture_default_str();
  command->callback([args, &out, &err] {
    if (const int status = RunCompile(*args, out, err); status != 0) throw CLI::RuntimeError(status);
  });
}

}  // namespace trillix::cli
