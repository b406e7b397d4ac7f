#include "cli/CmdRun.h"

#include <CLI/CLI.hpp>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "cli/PngFile.h"
#include "machine/TapeRun.h"
#include "machine/WavCapture.h"

namespace trillix::cli {

namespace {

struct RunArguments {
  std::string tape;
  double seconds = 30;
  std::string wav;
  std::string screen;
  std::string timing{MachineTimingName(kDefaultListeningTiming)};
};

// Tapes of more than this are not Spectrum programs.
constexpr std::uintmax_t kMaxTapeBytes = 16 * 1024 * 1024;

bool ReadFile(const std::string& name, std::vector<std::uint8_t>& bytes) {
  std::ifstream in(name, std::ios::binary);
  if (!in) return false;
  in.seekg(0, std::ios::end);
  const auto size = static_cast<std::uintmax_t>(in.tellg());
  if (!in || size > kMaxTapeBytes) return false;
  in.seekg(0);
  bytes.resize(static_cast<std::size_t>(size));
  in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size));
  return static_cast<bool>(in);
}

int RunProgram(const RunArguments& args, std::ostream& out, std::ostream& err) {
  std::vector<std::uint8_t> file;
  if (!ReadFile(args.tape, file)) {
    err << "Cannot read the tape file " << args.tape << ".\n";
    return 1;
  }
  TapeParseResult tape = ParseTap(file);
  if (!tape.error.empty()) {
    err << args.tape << " is not a usable tape: " << tape.error << ".\n";
    return 1;
  }
  TapeRunOptions options;
  options.timing = *ParseMachineTiming(args.timing);
  options.seconds = args.seconds;
  const TapeRunResult result = RunTape(std::move(tape.blocks), options);

  if (!args.wav.empty()) {
    WavCapture wav;
    if (!wav.Start(args.wav)) {
      err << "Cannot create " << args.wav << ".\n";
      return 1;
    }
    wav.Append(result.samples);
    if (!wav.Finish()) {
      err << "Cannot write " << args.wav << ".\n";
      return 1;
    }
  }
  if (!args.screen.empty()) {
    if (const std::string problem = WritePng(result.screen, args.screen); !problem.empty()) {
      err << problem << '\n';
      return 1;
    }
  }

  if (result.blocksRead == 0) {
    err << "Nothing was loaded in " << args.seconds << " seconds.\n";
    return 1;
  }
  const std::string because = result.blockFailure.empty() ? "" : " (" + result.blockFailure + ")";
  if (result.errorReport != 0xFF) {
    err << "The program stopped with the report \"" << RomReportText(result.errorReport) << "\"" << because << ".\n";
    return 1;
  }
  if (result.tapeRanOut) {
    err << "The tape ran out while the ROM was still loading" << because << ".\n";
    return 1;
  }
  out << "Loaded " << result.blocksRead << " tape block(s) and ran " << args.seconds << " seconds with "
      << args.timing << " timing.\n";
  return 0;
}

}  // namespace

void AddRunCommand(CLI::App& app, std::ostream& out, std::ostream& err) {
  auto args = std::make_shared<RunArguments>();
  CLI::App* command = app.add_subcommand("run", "Load a tape into an emulated 48K with LOAD \"\" and run it");
  command->add_option("tape", args->tape, "The tape file (.tap)")->required();
  command->add_option("--seconds", args->seconds, "Run this long from power-on (default 30)")
      ->check(CLI::Range(0.0, 3600.0));
  command->add_option("-o,--output", args->wav, "Record the beeper to this WAV file (44100 Hz, 8-bit mono)");
  command->add_option("--screen", args->screen, "Write the final screen to this PNG file");
  command->add_option("--timing", args->timing, "Machine timing: 48k (contended, 3.5 MHz; default) or ideal")
      ->check(CLI::IsMember({"48k", "ideal"}));
  command->callback([args, &out, &err] {
    if (const int status = RunProgram(*args, out, err); status != 0) throw CLI::RuntimeError(status);
  });
}

}  // namespace trillix::cli
