#pragma once
// The user's nation as Windows names it (GetUserGeoID with GEOCLASS_NATION):
// a geographical identifier, 244 the United States, 94 Germany. On Linux
// the nation is the territory of the user's locale name ("de_DE.UTF-8" is
// Germany), taken from LC_ALL, else LC_ADDRESS, else LANG, the first that
// is set and not empty.
#include <cstdint>
#include <string_view>

namespace plat {

using GEOID = std::int32_t;
using GEOCLASS = std::int32_t;

inline constexpr GEOCLASS GEOCLASS_NATION = 16;
inline constexpr GEOCLASS GEOCLASS_REGION = 14;

// The user's nation for GEOCLASS_NATION; 0 for another class, for a locale
// without a territory and for a territory this table does not know.
GEOID GetUserGeoID(GEOCLASS geoClass);

// The nation of a locale name "language_TERRITORY.codeset@modifier"; 0
// when it names none that is known.
GEOID NationOfLocaleName(std::string_view localeName);

} // namespace plat
