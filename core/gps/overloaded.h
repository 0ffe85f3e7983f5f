#pragma once

namespace core::gps {

// A visitor made of lambdas, one per alternative: `std::visit(Overloaded{...}, event)`.
// Without a catch-all lambda, an alternative that none takes fails to compile.
template <class... Ts>
struct Overloaded : Ts... {
  using Ts::operator()...;
};
// Spelled out for compilers without aggregate deduction (clang 14, the fuzz build).
template <class... Ts>
Overloaded(Ts...) -> Overloaded<Ts...>;

}  // namespace core::gps
