#pragma once
// Lengths are whole micrometres. The formulas that work in millimetres or in doubles convert
// through these two, so that no file keeps a copy of its own.
#include <cstdint>

// A length in micrometres, as millimetres.
constexpr double gMm(std::int64_t um) noexcept { return static_cast<double>(um) / 1000.0; }

// A micrometre count as a double, for formulas that square or divide lengths.
constexpr double gD(std::int64_t um) noexcept { return static_cast<double>(um); }
