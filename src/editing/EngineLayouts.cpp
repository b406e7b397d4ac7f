#include "editing/EngineLayouts.h"

#include <array>

#include "engines/EngineRegistry.h"

namespace trillix::ui {
namespace {

using F = TCellField;

// Columns an engine does not use stay in the grid's model, so that the others keep their
// numbers, but are not shown.
constexpr bool kHidden = false;

constexpr std::array<TGridColumn, 5> kSustainColumns{{{"Tone 1", 48, F::Chan1},
                                                      {"Sustain", 40, F::Chan1Aux},
                                                      {"Tone 2", 48, F::Chan2},
                                                      {"Sustain", 40, F::Chan2Aux},
                                                      {"Drums", 32, F::Drum}}};

constexpr std::array<TGridColumn, 5> kUnusedColumns{{{"Tone 1", 48, F::Chan1},
                                                     {"Unused", 40, F::Chan1Aux, kHidden},
                                                     {"Tone 2", 48, F::Chan2},
                                                     {"Unused", 40, F::Chan2Aux, kHidden},
                                                     {"Unused", 32, F::Drum, kHidden}}};

constexpr std::array<TGridColumn, 5> kDrumOnlyColumns{{{"Tone 1", 48, F::Chan1},
                                                       {"Unused", 40, F::Chan1Aux, kHidden},
                                                       {"Tone 2", 48, F::Chan2},
                                                       {"Unused", 40, F::Chan2Aux, kHidden},
                                                       {"Drums", 32, F::Drum}}};

constexpr std::array<TGridColumn, 5> kPhaseInstrumentColumns{{{"Tone 1", 48, F::Chan1},
                                                              {"Phase", 40, F::Chan1Aux},
                                                              {"Tone 2", 48, F::Chan2},
                                                              {"Instrument", 40, F::Chan2Aux},
                                                              {"Drums", 32, F::Drum}}};

constexpr std::array<TGridColumn, 13> kEffectColumns{{{"Tone 1", 40, F::Chan1},
                                                      {"Glide", 21, F::Glis1},
                                                      {"Skew", 21, F::Skew1},
                                                      {"Skew XOR", 21, F::Xor1},
                                                      {"Ornament", 21, F::Orn1},
                                                      {"Phase", 21, F::Warp1},
                                                      {"Tone 2", 40, F::Chan2},
                                                      {"Glide", 21, F::Glis2},
                                                      {"Skew", 21, F::Skew2},
                                                      {"Skew XOR", 21, F::Xor2},
                                                      {"Ornament", 21, F::Orn2},
                                                      {"Phase", 21, F::Warp2},
                                                      {"Drums", 30, F::Drum}}};

std::span<const TGridColumn> ColumnsFor(const EngineDescriptor& engine) {
  if (engine.EffectColumns) return kEffectColumns;
  switch (engine.Aux) {
    case AuxColumns::Sustain: return kSustainColumns;
    case AuxColumns::PhaseResetAndInstrument: return kPhaseInstrumentColumns;
    case AuxColumns::Unused: break;
  }
  return engine.PlaysDrums ? kDrumOnlyColumns : kUnusedColumns;
}

}  // namespace

const TEngineLayout& EngineLayout(int engine) {
  static const auto layouts = [] {
    std::array<TEngineLayout, kEngineCount> built{};
    for (int position = 0; position < kEngineCount; ++position) {
      const EngineDescriptor& descriptor = SongEngineAt(position);
      built[static_cast<std::size_t>(position)] = {ColumnsFor(descriptor),
                                                   descriptor.Aux == AuxColumns::PhaseResetAndInstrument};
    }
    return built;
  }();
  return layouts[static_cast<std::size_t>(SongEngineAt(engine).ListPosition)];
}

SongChannel ChannelOf(TCellField field) {
  switch (field) {
    case F::Chan1: case F::Chan1Aux: case F::Glis1: case F::Skew1: case F::Xor1: case F::Orn1: case F::Warp1:
      return SongChannel::Tone1;
    case F::Chan2: case F::Chan2Aux: case F::Glis2: case F::Skew2: case F::Xor2: case F::Orn2: case F::Warp2:
      return SongChannel::Tone2;
    case F::Drum:
      break;
  }
  return SongChannel::Drums;
}

}  // namespace trillix::ui
