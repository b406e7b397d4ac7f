#include "song/SongDelta.h"

#include <algorithm>

namespace trillix {

TSongDelta::TRestState TSongDelta::RestOf(const TSTSong& song) {
  return {song.LayoutLength, song.LoopStart, song.Title, song.Author, song.Layout,
          song.Engine, song.P1Instruments, song.SvgOrnaments};
}

void TSongDelta::PutRest(TSTSong& song, const TRestState& rest) {
  song.LayoutLength = rest.LayoutLength;
  song.LoopStart = rest.LoopStart;
  song.Title = rest.Title;
  song.Author = rest.Author;
  song.Layout = rest.Layout;
  song.Engine = rest.Engine;
  song.P1Instruments = rest.P1Instruments;
  song.SvgOrnaments = rest.SvgOrnaments;
}

TSongDelta TSongDelta::Between(const TSTSong& before, const TSTSong& after) {
  TSongDelta delta;
  for (int i = 0; i < kPatternSlots; ++i) {
    const auto slot = static_cast<std::size_t>(i);
    if (before.Patterns[slot] == after.Patterns[slot] && before.SvgFx[slot] == after.SvgFx[slot]) continue;
    delta.patterns_.push_back(
        {i, {before.Patterns[slot], before.SvgFx[slot]}, {after.Patterns[slot], after.SvgFx[slot]}});
  }
  TRestState restBefore = RestOf(before);
  TRestState restAfter = RestOf(after);
  if (!(restBefore == restAfter)) delta.rest_ = TRestChange{std::move(restBefore), std::move(restAfter)};
  return delta;
}

void TSongDelta::Undo(TSTSong& song) const {
  for (const TPatternChange& change : patterns_) {
    song.Patterns[static_cast<std::size_t>(change.Index)] = change.Before.Pattern;
    song.SvgFx[static_cast<std::size_t>(change.Index)] = change.Before.Fx;
  }
  if (rest_) PutRest(song, rest_->Before);
}

void TSongDelta::Redo(TSTSong& song) const {
  for (const TPatternChange& change : patterns_) {
    song.Patterns[static_cast<std::size_t>(change.Index)] = change.After.Pattern;
    song.SvgFx[static_cast<std::size_t>(change.Index)] = change.After.Fx;
  }
  if (rest_) PutRest(song, rest_->After);
}

void TSongDelta::Merge(const TSongDelta& later) {
  for (const TPatternChange& change : later.patterns_) {
    auto mine = std::lower_bound(patterns_.begin(), patterns_.end(), change.Index,
                                 [](const TPatternChange& c, int index) { return c.Index < index; });
    if (mine != patterns_.end() && mine->Index == change.Index) {
      mine->After = change.After;
    } else {
      patterns_.insert(mine, change);
    }
  }
  if (later.rest_) {
    if (rest_) rest_->After = later.rest_->After;
    else rest_ = later.rest_;
  }
}

std::vector<int> TSongDelta::Patterns() const {
  std::vector<int> indexes;
  for (const TPatternChange& change : patterns_) indexes.push_back(change.Index);
  return indexes;
}

}  // namespace trillix
