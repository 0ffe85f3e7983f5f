#pragma once

#include <gtest/gtest.h>

#include <concepts>
#include <ostream>
#include <string>

#include "core/planner/plan.h"
#include "core/planner/plan_messages.h"
#include "core/planner/pll_fields.h"

// Readable failure output for the planner's value types and table rows.
namespace core::planner {

inline void PrintTo(const PllValues& v, std::ostream* os) {
  *os << "{GPS " << v.GPS << ", N31 " << v.N31 << ", N2_HS " << v.N2_HS << ", N2_LS " << v.N2_LS << ", N1_HS "
      << v.N1_HS << ", NC1_LS " << v.NC1_LS << ", NC2_LS " << v.NC2_LS << ", BW " << v.BW << "}";
}

inline void PrintTo(const PllFieldTexts& t, std::ostream* os) {
  *os << "{GPS \"" << t.GPS << "\", N31 \"" << t.N31 << "\", N2_HS \"" << t.N2_HS << "\", N2_LS \"" << t.N2_LS
      << "\", N1_HS \"" << t.N1_HS << "\", NC1_LS \"" << t.NC1_LS << "\", NC2_LS \"" << t.NC2_LS
      << "\", BW \"" << t.BW << "\"}";
}

inline void PrintTo(const PlanMessage& m, std::ostream* os) {
  *os << (m.kind == PlanMessage::Kind::Error ? "Error" : "Question") << " \"" << m.title << "\" "
      << testing::PrintToString(m.text);
}

inline void PrintTo(PlanOutcome outcome, std::ostream* os) {
  constexpr const char* kNames[] = {"Preset", "Exact", "Inexact", "TooLow", "TooHigh", "Invalid"};
  *os << kNames[static_cast<int>(outcome)];
}

namespace test_support {

// A table row prints as its name; bring it in with `using test_support::PrintTo;`
// in the namespace of the row type.
template <typename Case>
requires requires(const Case& row) {
  { row.name } -> std::convertible_to<const char*>;
}
void PrintTo(const Case& row, std::ostream* os) {
  *os << row.name;
}

// Names each instantiated row after its `name` field.
struct CaseName {
  template <typename Case>
  std::string operator()(const testing::TestParamInfo<Case>& row) const {
    return row.param.name;
  }
};

}  // namespace test_support
}  // namespace core::planner
