#pragma once
// The core's built-in engineering-unit table: 157 units keyed by their names
// (compared without regard to letter case) with their HART unit codes,
// followed by an end row with code -1 and the name "special".
//
// Every unit U of a family has a factor f(U), the number of units U that
// make one base unit of the family, and an offset o(U) (temperatures only):
// a value v in U is the base value v / f(U) - o(U). A factor of 0.0 marks a
// unit that is found by name but never converted from.
#include <array>
#include <cstddef>
#include <cstdint>

struct CEngineeringUnit {
    std::int32_t code;
    double factor;
    double offset;
    const char* name;
};

inline constexpr std::size_t kEngineeringUnitCount = 157;

// The rows in their fixed order, the end row last.
extern const std::array<CEngineeringUnit, kEngineeringUnitCount + 1> kEngineeringUnits;
