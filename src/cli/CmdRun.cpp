#include "cli/CmdRun.h"

#include <CLI/CLI.hpp>

#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "cli/CommandErrors.h"
#include "cli/Interrupt.h"
#include "cli/PngFile.h"
#include "cli/ProgressBar.h"
#include "cli/SecondsCheck.h"
#include "cli/SoundFileOption.h"
#include "cli/TimingOption.h"
#include "machine/TapeRun.h"
#include "playback/SoundRecorder.h"
#include "util/AtomicFileWrite.h"

namespace trillix::cli {

namespace {

struct RunArguments {
  std::string tape;
  double seconds = 30;
  std::string wav;
  std::string screen;
  std::string timing;
  SoundFileChoice sound;
};

// Tapes of more than this are not Spectrum programs.
constexpr std::uintmax_t kMaxTapeBytes = 16 * 1024 * 1024;

// The tape file's bytes, or nothing after saying why they cannot be had.
std::optional<std::vector<std::uint8_t>> ReadTapeFile(const std::string& name, const CommandErrors& errors) {
  if (!InputFileUsable(name, "tape file", kMaxTapeBytes, errors)) return std::nullopt;
  std::ifstream in(name, std::ios::binary);
  in.seekg(0, std::ios::end);
  const auto size = static_cast<std::uintmax_t>(in.tellg());
  in.seekg(0);
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(in ? size : 0));
  if (!in || !in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size))) {
    errors.Fail("cannot read " + name);
    return std::nullopt;
  }
  return bytes;
}

// The recording of a run, written as it is made: into a file beside the output that is
// renamed over it when complete (a pipe or a device is written into directly).
class RunRecording {
 public:
  RunRecording(const std::string& output, const SoundFileSettings& settings) : settings_(settings) {
    destination_ = OutputDestination(output, linkError_);
    file_ = IsSpecialFile(destination_) ? destination_ : UnusedNameBeside(destination_);
  }
  ~RunRecording() { Discard(); }

  // A pipe or a socket cannot take a file whose header is completed at the end.
  bool IsPipe() const {
    std::error_code ec;
    const auto status = std::filesystem::status(destination_, ec);
    return std::filesystem::is_fifo(status) || std::filesystem::is_socket(status);
  }
  void Start(TSpecEmu& emu) { started_ = !linkError_ && recorder_.Start(emu, file_, settings_); }
  // Completes the file while the machine still exists.
  void Stop() { written_ = started_ && recorder_.Finish(); }
  // Puts the completed file in place; the reason when it could not be written.
  std::optional<std::string> Commit() {
    if (linkError_) return WriteErrorText(linkError_);
    std::error_code ec;
    if (!written_) {
      Discard();
      const int error = recorder_.Error();
      return error != 0 ? WriteErrorText(std::error_code(error, std::generic_category())) : "it cannot be written";
    }
    if (file_ != destination_) std::filesystem::rename(file_, destination_, ec);
    if (ec) {
      Discard();
      return WriteErrorText(ec);
    }
    started_ = false;
    return std::nullopt;
  }
  void Discard() {
    if (!started_) return;
    std::error_code ec;
    if (file_ != destination_) std::filesystem::remove(file_, ec);
    started_ = false;
  }

 private:
  SoundFileSettings settings_;
  std::error_code linkError_;
  std::filesystem::path destination_;
  std::filesystem::path file_;
  SoundRecorder recorder_;
  bool started_ = false;
  bool written_ = false;
};

int RunProgram(const RunArguments& args, std::ostream& out, std::ostream& err) {
  const CommandErrors errors("run", err);
  const auto file = ReadTapeFile(args.tape, errors);
  if (!file) return 1;
  TapeParseResult tape = ParseTap(*file);
  if (!tape.error.empty()) return errors.Fail(args.tape + ": not a usable tape: " + tape.error);
  if ((!args.wav.empty() && !OutputFolderExists(args.wav, errors)) ||
      (!args.screen.empty() && !OutputFolderExists(args.screen, errors)))
    return 1;
  const auto sound = SoundFileSettingsFor(args.sound, args.wav, errors);
  if (!sound) return 1;
  std::optional<RunRecording> recording;
  if (!args.wav.empty()) recording.emplace(args.wav, *sound);
  if (recording && recording->IsPipe())
    return errors.Fail(args.wav + ": a sound file cannot be written into a pipe or a socket: its header is completed at "
                       "the end");
  TapeRunOptions options;
  options.timing = TimingOf(args.timing);
  options.seconds = args.seconds;
  options.connectSound = [&recording](TSpecEmu& emu) {
    if (recording) recording->Start(emu);
  };
  options.disconnectSound = [&recording](TSpecEmu&) {
    if (recording) recording->Stop();
  };
  InterruptGuard interrupt;
  ProgressBar bar(err);
  options.progress = [&](std::uint64_t done, std::uint64_t total) {
    bar.Show(static_cast<std::int64_t>(done), static_cast<std::int64_t>(total));
    return !interrupt.Requested();
  };
  const TapeRunResult result = RunTape(std::move(tape.blocks), options);
  if (interrupt.Requested()) {
    errors.Fail("interrupted; nothing was written");
    return kInterruptedStatus;
  }
  if (recording) {
    if (const auto problem = recording->Commit()) return errors.Fail(args.wav + ": cannot write the file: " + *problem);
  }
  if (!args.screen.empty()) {
    if (const std::string problem = WritePng(result.screen, args.screen); !problem.empty())
      return errors.Fail(args.screen + ": " + problem);
  }

  std::ostringstream seconds;
  seconds << args.seconds;
  if (result.blocksRead == 0) return errors.Fail(args.tape + ": nothing was loaded in " + seconds.str() + " seconds");
  const std::string because = result.blockFailure.empty() ? "" : " (" + result.blockFailure + ")";
  if (result.errorReport != 0xFF)
    return errors.Fail(args.tape + ": the program stopped with the report \"" + RomReportText(result.errorReport) +
                       "\"" + because);
  if (result.tapeRanOut) return errors.Fail(args.tape + ": the tape ran out while the ROM was still loading" + because);
  out << "Loaded " << result.blocksRead << " tape block(s) and ran " << seconds.str() << " seconds with " << args.timing
      << " timing.\n";
  return 0;
}

}  // namespace

void AddRunCommand(CLI::App& app, std::ostream& out, std::ostream& err) {
  auto args = std::make_shared<RunArguments>();
  CLI::App* command = app.add_subcommand("run", "Load a tape into the emulated machine of --timing (LOAD \"\" on the 48K, the Tape Loader on the 128K and "
      "the Pentagon) and run it");
  command->add_option("tape", args->tape, "The tape file (.tap)")->required();
  command->add_option("--seconds", args->seconds, "Run this long from power-on (default 30)")
      ->check(SecondsFromTo(0, 3600));
  command->add_option("-o,--output", args->wav, "Record the beeper to this sound file as it runs");
  AddSoundFileOptions(*command, args->sound);
  command->add_option("--screen", args->screen, "Write the final screen to this PNG file");
  AddTimingOption(*command, args->timing);
  command->callback([args, &out, &err] {
    if (const int status = RunProgram(*args, out, err); status != 0) throw CLI::RuntimeError(status);
  });
}

}  // namespace trillix::cli
