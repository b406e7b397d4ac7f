#pragma once
// Rows per beat and per bar, which shade the pattern grid. The song file has no room for
// them, so they are kept in the settings for each song file, by its path; a song never
// saved has the defaults until it is.

#include <QString>

namespace trillix::ui {

struct TRowMarks {
  int RowsPerBeat = 4;
  int RowsPerBar = 16;
  friend bool operator==(const TRowMarks&, const TRowMarks&) = default;
};

inline constexpr int kMaxRowsPerBeat = 32;
inline constexpr int kMaxRowsPerBar = 126;

// The marks stored for a song file, or the defaults (also for an empty path).
TRowMarks LoadRowMarks(const QString& songPath);
// Stores the marks for a song file; an empty path stores nothing.
void SaveRowMarks(const QString& songPath, const TRowMarks& marks);

}  // namespace trillix::ui
