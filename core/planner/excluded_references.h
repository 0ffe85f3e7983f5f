#pragma once

#include <array>
#include <cstdint>

namespace core::planner {

// Index of the last entry of the excluded-reference table; the search scans
// indices 0 to this one.
inline constexpr int kExcludedReferenceLastIndex = 42;

// Reference frequencies (Hz) the search never chooses as F3, in the order the
// window's load fills them. A candidate whose R equals one of them is scored
// with R = 1 instead, which puts it far off.
inline constexpr std::array<std::int32_t, kExcludedReferenceLastIndex + 1> kExcludedReferenceTable = {
    2000000, 1500000, 1200000, 1000000, 750000, 600000, 500000, 400000, 375000,  300000, 250000,
    240000,  200000,  187500,  150000,  125000, 120000, 100000, 93750,  80000,   75000,  62500,
    60000,   50000,   48000,   46875,   40000,  37500,  32000,  31250,  30000,   25600,  25000,
    24000,   20000,   1600000, 800000,  640000, 480000, 320000, 160000, 1920000, 960000};

// True when `R` equals an entry of the table.
bool IsExcludedReference(std::int32_t R);

}  // namespace core::planner
