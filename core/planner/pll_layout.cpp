/*
 * Maps a PllField to its member in either struct and to its name. One switch serves all FieldOf
 * overloads, so texts and integers cannot drift apart; constness is deduced with the argument.
 */
#include "core/planner/pll_layout.h"

namespace core::planner {
namespace {

template <typename Fields>
auto& Member(Fields& fields, PllField field) {
  switch (field) {
    case PllField::GPS:
      return fields.GPS;
    case PllField::N31:
      return fields.N31;
    case PllField::N2_HS:
      return fields.N2_HS;
    case PllField::N2_LS:
      return fields.N2_LS;
    case PllField::N1_HS:
      return fields.N1_HS;
    case PllField::NC1_LS:
      return fields.NC1_LS;
    case PllField::NC2_LS:
      return fields.NC2_LS;
    // BW shares the return after the switch, which gives every path a reference to return.
    case PllField::BW:
      break;
  }
  return fields.BW;
}

}  // namespace

std::int32_t& FieldOf(PllValues& values, PllField field) {
  return Member(values, field);
}
std::int32_t FieldOf(const PllValues& values, PllField field) {
  return Member(values, field);
}
const std::string& FieldOf(const PllFieldTexts& texts, PllField field) {
  return Member(texts, field);
}
std::string& FieldOf(PllFieldTexts& texts, PllField field) {
  return Member(texts, field);
}

std::string_view PllFieldName(PllField field) {
  static constexpr std::string_view kNames[] = {"GPS",   "N31",    "N2_HS",  "N2_LS",
                                                "N1_HS", "NC1_LS", "NC2_LS", "BW"};
  // The enumerator is the index, so the names must keep the order of PllField: N2_LS is 3 and
  // picks the fourth.
  return kNames[static_cast<std::size_t>(field)];
}

}  // namespace core::planner
