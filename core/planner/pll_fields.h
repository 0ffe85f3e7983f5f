#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace core::planner {

// The texts of the eight divider boxes of the "Advanced" panel. They are the
// only copy of the settings: every reader parses them at the moment it needs
// a value.
struct PllFieldTexts {
  std::string GPS;     // reference frequency from the GPS receiver, Hz
  std::string N31;     // input divider: F3 = GPS / N31
  std::string N2_HS;   // feedback high-speed divider
  std::string N2_LS;   // feedback low-speed divider
  std::string N1_HS;   // output high-speed divider
  std::string NC1_LS;  // output low-speed divider
  std::string NC2_LS;  // low-speed divider of the unused second output
  std::string BW;      // one-byte code carried to the device unchanged

  bool operator==(const PllFieldTexts&) const = default;
};

// The same eight fields as integers, as the presets and the search choose them.
struct PllValues {
  std::int32_t GPS = 0;
  std::int32_t N31 = 0;
  std::int32_t N2_HS = 0;
  std::int32_t N2_LS = 0;
  std::int32_t N1_HS = 0;
  std::int32_t NC1_LS = 0;
  std::int32_t NC2_LS = 0;
  std::int32_t BW = 0;

  bool operator==(const PllValues&) const = default;
};

// BW's text as the device takes it: a number that rounds (halves to even) to
// a byte code 0..255; nullopt for anything else ("&H10", "300", "abc").
std::optional<std::uint8_t> BwCode(std::string_view text, char decimalSeparator);

// The values written as plain digits, as the boxes receive them.
PllFieldTexts ToFieldTexts(const PllValues& values);

// Limits kept by ClampPllFields and the texts used for a field that does not
// read as a number.
inline constexpr std::int32_t kGpsMin = 1, kGpsMax = 10000000, kGpsDefault = 2875000;
inline constexpr std::int32_t kN31Min = 1, kN31Max = 524288, kN31Default = 3;
inline constexpr std::int32_t kHsMin = 4, kHsMax = 11, kHsDefault = 11;
inline constexpr std::int32_t kN2LsMin = 2, kN2LsDefault = 480;
// A divider of 0 or less would divide by zero in the output and program a
// meaningless divider, so NC1_LS is kept at 1 or more (odd values allowed).
inline constexpr std::int32_t kNc1LsMin = 1, kNc1LsDefault = 46;
inline constexpr std::int32_t kNc2LsMin = 2, kNc2LsDefault = 46;
inline constexpr std::int32_t kLsMax = 1048576;  // 2^20, all low-speed dividers

// Clamps GPS, N31, N2_HS, N2_LS, N1_HS, NC1_LS and NC2_LS, in this order, on
// their texts; BW is returned as it came. Per field: a text that does not
// read as a number becomes the default, a value below the lower bound the
// lower bound, a value above the upper bound the upper bound (bounds and
// defaults as plain digits). N2_LS and NC2_LS are then always rewritten as
// value - (r mod 2), r the value rounded half-even, in the number format:
// odd integers lose 1, a fraction is kept (5.4 -> 4.4, 3.5 stays 3.5). Other
// texts that need no change are kept exactly ("10000.0" stays).
PllFieldTexts ClampPllFields(const PllFieldTexts& fields, char decimalSeparator);

// The output frequency of the fields,
// ((((GPS / N31) * N2_LS) * N2_HS) / N1_HS) / NC1_LS in this order, in double
// precision. nullopt when one of these texts does not read as a number or the
// result is not finite (a zero divider).
std::optional<double> DerivedOutputHz(const PllFieldTexts& fields, char decimalSeparator);

// The same arithmetic on integer values (a zero divider gives inf or NaN).
double DerivedOutputHz(const PllValues& values);

// The text for Out1Freq: DerivedOutputHz in the number format ("10000000"),
// nullopt where DerivedOutputHz has no value (the box is then left alone).
std::optional<std::string> ShowDerivedFrequencies(const PllFieldTexts& fields, char decimalSeparator);

}  // namespace core::planner
