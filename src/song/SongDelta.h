#pragma once
// What one edit changed in a song, kept small enough for a long undo history: the
// patterns it touched (each before and after) and, only when something outside the
// patterns changed, the rest of the document before and after.

#include <optional>
#include <vector>

#include "song/STSong.h"

namespace trillix {

class TSongDelta {
 public:
  // The difference that turns `before` into `after`.
  static TSongDelta Between(const TSTSong& before, const TSTSong& after);

  bool Empty() const { return patterns_.empty() && !rest_; }
  // Puts the song back as it was before the edit, or as it was after it.
  void Undo(TSTSong& song) const;
  void Redo(TSTSong& song) const;
  // Folds a later edit into this one: undoing the result undoes both.
  void Merge(const TSongDelta& later);

  // The pattern numbers the edit touched, in ascending order.
  std::vector<int> Patterns() const;

 private:
  struct TPatternState {
    TPattern Pattern;
    TSvgPatternFx Fx;
  };
  struct TPatternChange {
    int Index;
    TPatternState Before;
    TPatternState After;
  };
  // Everything in a song but its patterns.
  struct TRestState {
    std::int32_t LayoutLength;
    std::int32_t LoopStart;
    std::string Title;
    std::string Author;
    std::array<std::uint8_t, kLayoutSlots> Layout;
    std::string Engine;
    std::array<TP1Instrument, kP1InstrumentCount> P1Instruments;
    std::array<TSvgOrnament, kSvgOrnamentCount> SvgOrnaments;
    friend bool operator==(const TRestState&, const TRestState&) = default;
  };
  struct TRestChange {
    TRestState Before;
    TRestState After;
  };

  static TRestState RestOf(const TSTSong& song);
  static void PutRest(TSTSong& song, const TRestState& rest);

  std::vector<TPatternChange> patterns_;  // ascending by Index
  std::optional<TRestChange> rest_;
};

}  // namespace trillix
