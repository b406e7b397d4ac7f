// "run": a tape is loaded by the ROM and run; damaged tapes and tapes the ROM rejects are
// reported as such.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "../support/SoundFileContents.h"
#include "../support/ToneSpectrum.h"
#include "CliRun.h"
#include "compile/BasicLoader.h"
#include "compile/TapeImage.h"

namespace trillix::cli {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// A .tap block: length, flag, data, checksum.
void AppendBlock(Bytes& tape, std::uint8_t flag, const Bytes& data, std::uint8_t checksumError = 0) {
  const std::size_t length = data.size() + 2;
  tape.push_back(static_cast<std::uint8_t>(length));
  tape.push_back(static_cast<std::uint8_t>(length >> 8));
  std::uint8_t sum = flag;
  tape.push_back(flag);
  for (std::uint8_t b : data) {
    tape.push_back(b);
    sum ^= b;
  }
  tape.push_back(sum ^ checksumError);
}

// 10 BEEP 1,0 saved to start at line 10.
Bytes BeepProgram(std::uint8_t checksumError = 0) {
  const Bytes line = {0xD7, '1', 0x0E, 0, 0, 1, 0, 0, ',', '0', 0x0E, 0, 0, 0, 0, 0, 0x0D};
  Bytes program = {0x00, 0x0A, static_cast<std::uint8_t>(line.size()), 0x00};
  program.insert(program.end(), line.begin(), line.end());
  Bytes header = {0x00, 'b', 'e', 'e', 'p', ' ', ' ', ' ', ' ', ' ', ' '};
  for (unsigned v : {static_cast<unsigned>(program.size()), 10u, static_cast<unsigned>(program.size())}) {
    header.push_back(static_cast<std::uint8_t>(v));
    header.push_back(static_cast<std::uint8_t>(v >> 8));
  }
  Bytes tape;
  AppendBlock(tape, 0x00, header);
  AppendBlock(tape, 0xFF, program, checksumError);
  return tape;
}

// A BASIC loader and a dozen bytes of code at 32768 that toggle the speaker every 1600
// T-states with interrupts off: a 1093.75 Hz square wave on the 48K.
Bytes SquareWaveTape() {
  const Bytes code = {
      0xF3,        // DI
      0xEE, 0x10,  // loop: XOR 0x10               7
      0xD3, 0xFE,  // OUT (0xFE),A                 11
      0x06, 0x78,  // LD B,120                     7
      0x10, 0xFE,  // DJNZ $                       119 × 13 + 8
      0x00, 0x00,  // NOP, NOP                     8
      0x18, 0xF4,  // JR loop                      12: 1600 in all
  };
  BasicLoaderSettings loader;
  loader.Address = 32768;
  Bytes tape;
  AppendBasicLoaderBlocks(tape, BasicLoaderProgram(loader));
  AppendCodeBlocks(tape, "square", 32768, code);
  return tape;
}

class RunCommand : public test::CliFolderTest {
 protected:
  fs::path Tape(const Bytes& bytes) {
    const fs::path path = dir / "program.tap";
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                               static_cast<std::streamsize>(bytes.size()));
    return path;
  }
};

// Each machine boots from its own ROMs and loads the program through its own way in.
TEST_F(RunCommand, LoadsRunsAndWritesSoundAndScreenOnEachMachine) {
  const fs::path wav = dir / "out.wav", png = dir / "screen.png";
  for (const std::string timing : {"48k", "128k", "pentagon"}) {
    out.str("");
    ASSERT_EQ(cli::Run({"run", Tape(BeepProgram()).string(), "--seconds", "3", "-o", wav.string(), "--screen",
                        png.string(), "--timing", timing},
                       out, err),
              0)
        << timing << ": " << err.str();
    EXPECT_EQ(out.str(), "Loaded 2 tape block(s) and ran 3 seconds with " + timing + " timing.\n");
    const std::string sound = Read(wav);
    // 3 seconds at 44100 Hz after the 44-byte header, the BEEP heard in the last second.
    ASSERT_NEAR(static_cast<double>(sound.size()), 44 + 3 * 44100, 904) << timing;
    EXPECT_NE(sound.find_first_not_of('\x80', sound.size() - 44100), std::string::npos) << timing;
    const std::string picture = Read(png);
    ASSERT_GT(picture.size(), 24u);
    EXPECT_EQ(picture.substr(0, 8), "\x89PNG\r\n\x1A\n");
    EXPECT_EQ(picture.substr(16, 8), std::string("\0\0\x01\x40\0\0\0\xF0", 8));  // 320 × 240
  }
}

// The band-limited output of a square wave has next to nothing off its harmonics: no
// aliases of the square's upper harmonics folded back into the audible band.
TEST_F(RunCommand, ASquareWaveRecordedBandLimitedIsClean) {
  const fs::path wav = dir / "square.wav";
  ASSERT_EQ(cli::Run({"run", Tape(SquareWaveTape()).string(), "--seconds", "8", "-o", wav.string(), "--format", "wav16"},
                     out, err),
            0)
      << err.str();
  const auto sound = audio_test::SoundFileContents::Read(wav);
  ASSERT_EQ(sound.subtype, SF_FORMAT_PCM_16);
  ASSERT_NEAR(static_cast<double>(sound.samples.size()), 8 * 44100, 882);
  EXPECT_LE(audio_test::OffHarmonicDecibels(sound.Floats(), 44100, 1093.75), -70.0);
}

TEST_F(RunCommand, ReportsDamagedAndRejectedTapes) {
  struct Case {
    const char* name;
    Bytes tape;
    std::vector<std::string> options;
    std::string message;
  };
  Bytes cut = BeepProgram();
  cut.resize(cut.size() - 3);
  const std::string pipe = (dir / "pipe").string();
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  const std::vector<Case> cases = {
      {"unknown format", BeepProgram(), {"-o", (dir / "a.wav").string(), "--format", "au"},
       "unknown format \"au\"; the formats are wav8, wav16, wav24, flac, ogg, mp3\n"},
      {"a rate the format cannot take", BeepProgram(), {"-o", (dir / "a.mp3").string(), "--rate", "96000"},
       "MP3 is written at 44100 or 48000 Hz, not at 96000 Hz.\n"},
      {"a pipe", BeepProgram(), {"-o", pipe, "--format", "flac"},
       "pipe: a sound file cannot be written into a pipe or a socket: its header is completed at the end\n"},
      {"cut short", cut, {}, ": not a usable tape: block 2 says it has 23 bytes but the tape ends after 20\n"},
      {"bad checksum", BeepProgram(0x55), {},
       ": the program stopped with the report \"R Tape loading error\" (block 2 fails its checksum)\n"},
      {"too short a run to load anything", BeepProgram(), {"--seconds", "0.5"}, ": nothing was loaded in 0.5 seconds\n"},
  };
  for (const Case& c : cases) {
    err.str("");
    std::vector<std::string> args = {"run", Tape(c.tape).string()};
    args.insert(args.end(), c.options.begin(), c.options.end());
    EXPECT_EQ(cli::Run(args, out, err), 1) << c.name;
    EXPECT_TRUE(err.str().ends_with(c.message)) << c.name << ": " << err.str();
  }
  EXPECT_FALSE(fs::exists(dir / "a.wav"));
  EXPECT_FALSE(fs::exists(dir / "a.mp3"));
  err.str("");
  EXPECT_NE(cli::Run({"run", (dir / "missing.tap").string()}, out, err), 0);
  EXPECT_EQ(err.str(), "trillix-cli run: cannot open " + (dir / "missing.tap").string() + ": no such file\n");
  EXPECT_NE(cli::Run({"run", Tape(BeepProgram()).string(), "--timing", "16k"}, out, err), 0);
}

}  // namespace
}  // namespace trillix::cli
