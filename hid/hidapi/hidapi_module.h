#pragma once

// What the hidapi module (hidapi_module.cpp, built as quorvel-hidapi.so)
// gives the program that loads it (hardware_bus_module.cpp).

#include <string>

#include "hid/bus.h"

namespace hid::hidapi {

// The module's entry, named kMakeBusSymbol: a new HidapiBus, and in
// `failure` its HidapiLibrary::StartFailure.
using MakeBusFunction = Bus* (*)(std::string& failure);
inline constexpr const char* kMakeBusSymbol = "quorvel_make_hidapi_bus";
inline constexpr const char* kModuleName = "quorvel-hidapi.so";

}  // namespace hid::hidapi
