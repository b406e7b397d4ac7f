#pragma once
#include <CLI/CLI.hpp>

namespace trillix::cli {

// Accepts a number of seconds from `least` to `most`; anything else is refused with a
// message that gives the range in plain numbers ("from 0 to 3600 seconds").
CLI::Validator SecondsFromTo(double least, double most);

}  // namespace trillix::cli
