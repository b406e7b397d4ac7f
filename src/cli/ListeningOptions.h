#pragma once
// What render and play share for listening: channels muted or soloed, and the place in
// the song to start from.
#include <memory>
#include <optional>
#include <string>

#include "cli/CommandErrors.h"
#include "song/ChannelMute.h"

namespace CLI {
class App;
class Option;
}  // namespace CLI

namespace trillix::cli {

struct ListeningArguments {
  std::optional<ChannelSet> mute;
  std::optional<ChannelSet> solo;
  std::optional<std::string> from;  // "POS" or "POS:ROW"
};

// Adds "--mute LIST", "--solo LIST" (channels 1, 2 and d) and "--from POS[:ROW]";
// returns the --from option.
CLI::Option* AddListeningOptions(CLI::App& command, ListeningArguments& args);

// The song as it is to be heard, and where to start in it.
struct Listening {
  std::unique_ptr<TSTSong> song;  // a copy with the silenced channels emptied
  int position = 0;
  int row = 0;
};

// Applies the options to `song`, or says why the start place given is not in it.
std::optional<Listening> ListenTo(const TSTSong& song, const ListeningArguments& args, const std::string& path,
                                  const CommandErrors& errors);

}  // namespace trillix::cli
