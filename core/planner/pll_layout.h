#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/planner/pll_fields.h"

namespace core::planner {

enum class PllField { GPS, N31, N2_HS, N2_LS, N1_HS, NC1_LS, NC2_LS, BW };

// Where each divider field travels, the same for the PllSettings (command 4)
// payload and the settings block read back: the payload starts at report
// byte 2, the block carries the same bytes from report byte 3 on. A field
// holds its value minus `bias` in `width` little-endian bytes.
struct PllSlot {
  PllField field;
  std::size_t payloadOffset;
  std::size_t width;
  std::int32_t bias;
};

inline constexpr std::array<PllSlot, 8> kPllLayout{{
    {PllField::GPS, 0, 3, 0},
    {PllField::N31, 3, 3, 1},
    {PllField::N2_HS, 6, 1, 4},
    {PllField::N2_LS, 7, 3, 1},
    {PllField::N1_HS, 10, 1, 4},
    {PllField::NC1_LS, 11, 3, 1},
    {PllField::NC2_LS, 14, 3, 1},
    {PllField::BW, 18, 1, 0},
}};

inline constexpr std::size_t kPllPayloadLength = 19;       // report bytes 2 ... 20; byte 17 is reserved
inline constexpr std::size_t kSettingsBlockPllOffset = 3;  // report byte of payload offset 0

// The member of `values` / `texts` that holds `field`.
std::int32_t& FieldOf(PllValues& values, PllField field);
std::int32_t FieldOf(const PllValues& values, PllField field);
const std::string& FieldOf(const PllFieldTexts& texts, PllField field);
std::string& FieldOf(PllFieldTexts& texts, PllField field);

// The control name of a field ("GPS", "NC1_LS", ...).
std::string_view PllFieldName(PllField field);

}  // namespace core::planner
