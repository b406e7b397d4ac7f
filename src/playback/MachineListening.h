#pragma once
#include <stop_token>
#include <string>
#include <vector>

#include "machine/MachineTiming.h"

namespace trillix {

class TSTSong;

// What a listener on a machine hears of a song: one pass through its layout (from the
// first position's start to the start after the last position) played by its engine on
// the timing model, against the same pass on the ideal machine the players' budgets are
// written for. The pitch offset, in cents, compares how often the speaker changes level a
// second during the pass: the same notes played faster change it more often, whether
// the tempo follows the clock or the frame interrupt.
struct MachineListening {
  MachineTiming timing;
  double seconds;
  double cents;
};

// The figures of every timing model in the order they are offered; empty when the song
// cannot be played, its player does not finish a pass within an hour, or `stop` is
// requested before the figures are complete (it is checked after every frame).
std::vector<MachineListening> ListenOnEachMachine(const TSTSong& song, std::stop_token stop = {});

// The figures as the compile dialog and `info` show them, one machine a line under a
// heading ("Spectrum 128K / +2: 62.41 seconds, +25.9 cents"); empty when there are none.
std::string ListeningSummary(const std::vector<MachineListening>& figures);

}  // namespace trillix
