#include "import/Z80Snapshot.h"

#include <cstdio>
#include <vector>

namespace trillix {

namespace {

constexpr std::size_t kHeaderBytes = 30;
constexpr std::size_t kPageBytes = 16384;
constexpr std::size_t kRamBytes = 3 * kPageBytes;  // the 48K machine's RAM, from 0x4000
constexpr std::size_t kRamStart = 0x4000;
constexpr std::uint8_t kRunMark = 0xED;
constexpr std::array<std::uint8_t, 4> kEndMarker{0x00, 0xED, 0xED, 0x00};
constexpr int kUncompressedBlock = 0xFFFF;

std::string Hex4(int value) {
  char text[8];
  std::snprintf(text, sizeof text, "%04X", value & 0xFFFF);
  return text;
}

// Where the snapshot's memory pages go in the 64 KB picture.
std::vector<std::size_t> PageAddresses(int page, bool is128K, int pagedBank) {
  std::vector<std::size_t> addresses;
  if (page == 0) addresses.push_back(0x0000);
  if (page == 8) addresses.push_back(0x4000);
  if (is128K) {
    if (page == 5) addresses.push_back(0x8000);
    if (page == pagedBank + 3) addresses.push_back(0xC000);
  } else {
    if (page == 4) addresses.push_back(0x8000);
    if (page == 5) addresses.push_back(0xC000);
  }
  return addresses;
}

bool Is128KModel(int extendedLength, int hardware) {
  if (extendedLength == 23) return hardware == 3 || hardware == 4 || (hardware >= 7 && hardware <= 13);
  return hardware >= 4 && hardware <= 13;
}

void LoadVersion1(std::span<const std::uint8_t> file, SpectrumMemory& memory, LoadOutcome& outcome) {
  const bool compressed = (file[12] & 0x20) != 0;
  std::span<const std::uint8_t> data = file.subspan(kHeaderBytes);
  std::span<std::uint8_t> ram(memory.data() + kRamStart, kRamBytes);
  if (!compressed) {
    const std::size_t copied = CopyToMemory(memory, kRamStart, data.first(std::min(data.size(), kRamBytes)));
    if (copied < kRamBytes) {
      outcome.Say("The snapshot ends after " + std::to_string(copied) + " of its " + std::to_string(kRamBytes) +
                  " memory bytes.");
    }
    outcome.Loaded = copied > 0;
    return;
  }
  if (data.size() >= kEndMarker.size() && std::equal(kEndMarker.begin(), kEndMarker.end(), data.end() - 4)) {
    data = data.first(data.size() - kEndMarker.size());
  } else {
    outcome.Say(std::string(kZ80EndMarkerMessage));
  }
  const Z80Decoded decoded = DecodeZ80Block(data, ram);
  if (decoded.Overflow) outcome.Say("The compressed memory of the snapshot decodes to more than 48K; the rest was left out.");
  outcome.Loaded = decoded.Written > 0;
}

void LoadExtended(std::span<const std::uint8_t> file, SpectrumMemory& memory, LoadOutcome& outcome) {
  const int extendedLength = WordAt(file, kHeaderBytes);
  if (extendedLength != 23 && extendedLength != 54 && extendedLength != 55) {
    outcome.Say("The specified Z80 file contains an invalid extended header length of " + Hex4(extendedLength) +
                    " bytes\r\n\r\nOnly valid V1, V2 or V3 Z80 snapshots are supported.",
                LoadMessageKind::Information);
    return;
  }
  const std::size_t extendedStart = kHeaderBytes + 2;
  if (file.size() < extendedStart + static_cast<std::size_t>(extendedLength)) {
    outcome.Say("The snapshot ends inside its extended header.");
    return;
  }
  const std::span<const std::uint8_t> extended = file.subspan(extendedStart, static_cast<std::size_t>(extendedLength));
  const bool is128K = Is128KModel(extendedLength, extended[2]);
  const int pagedBank = extended[3] & 0x07;

  std::vector<std::uint8_t> page(kPageBytes);
  std::size_t offset = extendedStart + static_cast<std::size_t>(extendedLength);
  while (offset < file.size()) {
    if (file.size() - offset < 3) {
      outcome.Say("The snapshot ends inside the header of a memory block.");
      break;
    }
    const int length = WordAt(file, offset);
    const int pageNumber = file[offset + 2];
    offset += 3;
    const std::size_t stored = length == kUncompressedBlock ? kPageBytes : static_cast<std::size_t>(length);
    if (stored > file.size() - offset) {
      outcome.Say("The memory block of page " + std::to_string(pageNumber) + " claims " + std::to_string(stored) +
                  " bytes but the file holds only " + std::to_string(file.size() - offset) + " more.");
      break;
    }
    const std::span<const std::uint8_t> data = file.subspan(offset, stored);
    offset += stored;
    std::fill(page.begin(), page.end(), 0);
    std::size_t written = stored;
    if (length == kUncompressedBlock) {
      std::copy(data.begin(), data.end(), page.begin());
    } else {
      const Z80Decoded decoded = DecodeZ80Block(data, page);
      written = decoded.Written;
      if (decoded.Overflow) {
        outcome.Say("The memory block of page " + std::to_string(pageNumber) +
                    " decodes to more than 16384 bytes; the rest was left out.");
      } else if (written < kPageBytes) {
        outcome.Say(std::string(kZ80BlockErrorMessage), LoadMessageKind::Plain);
      }
    }
    for (std::size_t address : PageAddresses(pageNumber, is128K, pagedBank)) {
      CopyToMemory(memory, address, std::span<const std::uint8_t>(page).first(written));
      outcome.Loaded = outcome.Loaded || written > 0;
    }
  }
}

}  // namespace

Z80Decoded DecodeZ80Block(std::span<const std::uint8_t> in, std::span<std::uint8_t> out) {
  Z80Decoded result;
  const auto put = [&](std::uint8_t value) {
    if (result.Written == out.size()) {
      result.Overflow = true;
      return false;
    }
    out[result.Written++] = value;
    return true;
  };
  std::size_t i = 0;
  while (i < in.size()) {
    if (in[i] == kRunMark && i + 3 < in.size() && in[i + 1] == kRunMark) {
      const int count = in[i + 2];
      const std::uint8_t value = in[i + 3];
      i += 4;
      for (int n = 0; n < count; ++n) {
        if (!put(value)) return result;
      }
      continue;
    }
    if (!put(in[i++])) return result;
  }
  return result;
}

LoadOutcome LoadZ80Snapshot(std::span<const std::uint8_t> file, SpectrumMemory& memory) {
  LoadOutcome outcome;
  if (file.size() < kHeaderBytes + 2) {
    outcome.Say("The file is too short to be a Z80 snapshot (" + std::to_string(file.size()) + " bytes).");
    return outcome;
  }
  if (WordAt(file, 6) != 0) {
    LoadVersion1(file, memory, outcome);
  } else {
    LoadExtended(file, memory, outcome);
  }
  if (!outcome.Loaded && outcome.Messages.empty()) outcome.Say("The snapshot holds no memory.");
  return outcome;
}

}  // namespace trillix
