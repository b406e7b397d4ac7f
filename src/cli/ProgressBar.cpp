#include "cli/ProgressBar.h"

#include <unistd.h>

#include <algorithm>
#include <iostream>
#include <string>

namespace trillix::cli {

ProgressBar::ProgressBar(std::ostream& stream)
    : stream_(stream), enabled_(&stream == &std::cerr && isatty(STDERR_FILENO) == 1) {}

ProgressBar::~ProgressBar() {
  if (enabled_ && shown_ >= 0) stream_ << '\n' << std::flush;
}

void ProgressBar::Show(std::int64_t done, std::int64_t maximum) {
  if (!enabled_ || maximum <= 0) return;
  const int percent = static_cast<int>(std::min<std::int64_t>(done * 100 / maximum, 100));
  if (percent == shown_) return;
  shown_ = percent;
  constexpr int kWidth = 40;
  const int filled = percent * kWidth / 100;
  stream_ << '\r' << '[' << std::string(filled, '#') << std::string(kWidth - filled, ' ') << "] " << percent << '%'
          << std::flush;
}

}  // namespace trillix::cli
