#include "cli/ListeningOptions.h"

#include <CLI/CLI.hpp>

#include <charconv>

#include "playback/PlayableSong.h"
#include "song/STSong.h"

namespace trillix::cli {

namespace {

// A whole number from 0 on, digits only.
std::optional<int> Count(std::string_view text) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc{} || end != text.data() + text.size() || value < 0) return std::nullopt;
  return value;
}

struct Place {
  int position = 0;
  int row = 0;
};

std::optional<Place> ParsePlace(std::string_view text) {
  const std::size_t colon = text.find(':');
  const auto position = Count(text.substr(0, colon));
  const auto row = colon == std::string_view::npos ? std::optional<int>(0) : Count(text.substr(colon + 1));
  if (!position || !row) return std::nullopt;
  return Place{*position, *row};
}

void AddChannelOption(CLI::App& command, const std::string& name, std::optional<ChannelSet>& target,
                      const std::string& what) {
  command
      .add_option_function<std::string>(
          name, [&target](const std::string& text) { target = ParseChannelList(text); }, what)
      ->type_name("LIST")
      ->check(CLI::Validator(
          [](std::string& text) -> std::string {
            if (ParseChannelList(text)) return {};
            return "'" + text + "' is not a channel list: give 1, 2 and d separated by commas, e.g. 1,d";
          },
          "LIST"));
}

}  // namespace

CLI::Option* AddListeningOptions(CLI::App& command, ListeningArguments& args) {
  AddChannelOption(command, "--mute", args.mute, "Silence these channels: 1, 2 and d (drums), e.g. 2,d");
  AddChannelOption(command, "--solo", args.solo, "Hear only these channels: 1, 2 and d (drums)");
  return command.add_option("--from", args.from, "Start at this song position and row, as the grids number them")
      ->type_name("POS[:ROW]")
      ->check(CLI::Validator(
          [](std::string& text) -> std::string {
            if (ParsePlace(text)) return {};
            return "'" + text + "' is not a place: give a song position and optionally a row, e.g. 2 or 2:16";
          },
          "POS[:ROW]"));
}

std::optional<Listening> ListenTo(const TSTSong& song, const ListeningArguments& args, const std::string& path,
                                  const CommandErrors& errors) {
  const Place place = args.from ? ParsePlace(*args.from).value_or(Place{}) : Place{};
  if (auto problem = args.from ? StartPlaceProblem(song, place.position, place.row) : std::nullopt) {
    errors.Fail(path + ": " + *problem);
    return std::nullopt;
  }
  Listening listening{std::make_unique<TSTSong>(song), place.position, place.row};
  SilenceChannels(*listening.song, SilencedChannels(args.mute.value_or(ChannelSet{}), args.solo.value_or(ChannelSet{})));
  return listening;
}

}  // namespace trillix::cli
