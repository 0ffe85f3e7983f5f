#pragma once

#include <optional>
#include <span>

#include "core/planner/pll_fields.h"

namespace core::planner {

// Five output frequencies with hand-chosen settings, taken without a search
// or range check. They need not follow the search's rules (98304 Hz is a
// multiple of 48, which the search never picks as reference).
struct Preset {
  double outputHz;
  PllValues values;  // NC2_LS = NC1_LS, BW 9
};

// The presets in the order they are tested: 49152000, 25000000, 26000000,
// 27000000, 10000000 Hz.
std::span<const Preset> Presets();

// The preset "Factory defaults" sets.
inline constexpr double kFactoryOutputHz = 10000000.0;

// The first preset whose frequency equals `F` exactly, or nullopt.
std::optional<PllValues> FindPreset(double F);

}  // namespace core::planner
