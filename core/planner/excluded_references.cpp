#include "core/planner/excluded_references.h"

namespace core::planner {
namespace {

// Every entry is a multiple of 25, so most values are told apart by one
// remainder before the table is scanned.
constexpr bool AllMultiplesOf25() {
  for (const std::int32_t entry : kExcludedReferenceTable) {
    if (entry % 25 != 0) return false;
  }
  return true;
}
static_assert(AllMultiplesOf25());

}  // namespace

bool IsExcludedReference(std::int32_t R) {
  if (R % 25 != 0) return false;
  for (const std::int32_t entry : kExcludedReferenceTable) {
    if (entry == R) return true;
  }
  return false;
}

}  // namespace core::planner
