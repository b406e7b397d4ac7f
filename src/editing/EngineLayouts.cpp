#include "editing/EngineLayouts.h"

#include <array>

#include "engines/EngineRegistry.h"

namespace trillix::ui {
namespace {

using F = TCellField;

constexpr std::array<TGridColumn, 5> kSustainColumns{{{"Chan 1", 48, F::Chan1},
                                                      {"Sustain", 40, F::Chan1Aux},
                                                      {"Chan 2", 48, F::Chan2},
                                                      {"Sustain", 40, F::Chan2Aux},
                                                      {"Drum", 32, F::Drum}}};

constexpr std::array<TGridColumn, 5> kUnusedColumns{{{"Chan 1", 48, F::Chan1},
                                                     {"N/A", 40, F::Chan1Aux},
                                                     {"Chan 2", 48, F::Chan2},
                                                     {"N/A", 40, F::Chan2Aux},
                                                     {"N/A", 32, F::Drum}}};

constexpr std::array<TGridColumn, 5> kDrumOnlyColumns{{{"Chan 1", 48, F::Chan1},
                                                       {"N/A", 40, F::Chan1Aux},
                                                       {"Chan 2", 48, F::Chan2},
                                                       {"N/A", 40, F::Chan2Aux},
                                                       {"Drum", 32, F::Drum}}};

constexpr std::array<TGridColumn, 5> kPhaseInstrumentColumns{{{"Chan 1", 48, F::Chan1},
                                                              {"Phase", 40, F::Chan1Aux},
                                                              {"Chan 2", 48, F::Chan2},
                                                              {"Instr.", 40, F::Chan2Aux},
                                                              {"Drum", 32, F::Drum}}};

constexpr std::array<TGridColumn, 13> kEffectColumns{{{"Chan 1", 40, F::Chan1},
                                                      {"Glis", 21, F::Glis1},
                                                      {"Skw", 21, F::Skew1},
                                                      {"Xor", 21, F::Xor1},
                                                      {"Orn", 21, F::Orn1},
                                                      {"FX", 21, F::Warp1},
                                                      {"Chan 2", 40, F::Chan2},
                                                      {"Glis", 21, F::Glis2},
                                                      {"Skw", 21, F::Skew2},
                                                      {"Xor", 21, F::Xor2},
                                                      {"Orn", 21, F::Orn2},
                                                      {"FX", 21, F::Warp2},
                                                      {"Drum", 30, F::Drum}}};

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
