#pragma once
// The generated device libraries that the benchmarks load: modules
// "generated_<N>" whose descriptions hold N variables (GeneratedLibrary.cpp
// built with GENERATED_VARIABLES=N). The one of 5,000 variables is the large
// device the figures speak of; the others show how start-up grows with the
// size of the description.
#include <cstdint>

namespace generated {

inline constexpr const char* kLibraryName = "generated_5000";
inline constexpr std::int32_t kLibraryVariables = 5000;
inline constexpr const char* kSmallLibraryName = "generated_1000";
inline constexpr const char* kLargeLibraryName = "generated_20000";

} // namespace generated
