/*
 * Finds the user's nation from the locale environment. UserLocaleName picks the locale name,
 * NationOfLocaleName cuts it down to its territory and looks that up in kNations by a linear scan,
 * and GetUserGeoID answers only for GEOCLASS_NATION.
 */
#include "platform/base/UserNation.h"

#include <array>
#include <cstdlib>
#include <utility>

namespace plat {

namespace {

// ISO 3166 territory codes and Windows' nation identifiers, sorted by code.
constexpr std::array<std::pair<std::string_view, GEOID>, 40> kNations{{
    {"AR", 11},  {"AT", 14},  {"AU", 12},  {"BE", 21},  {"BR", 32},  {"CA", 39},  {"CH", 223}, {"CN", 45},
    {"CZ", 75},  {"DE", 94},  {"DK", 61},  {"ES", 217}, {"FI", 77},  {"FR", 84},  {"GB", 242}, {"GR", 98},
    {"HU", 109}, {"IE", 68},  {"IN", 113}, {"IT", 118}, {"JP", 122}, {"KR", 134}, {"LU", 147}, {"MX", 166},
    {"NL", 176}, {"NO", 177}, {"NZ", 183}, {"PL", 191}, {"PT", 193}, {"RO", 200}, {"RU", 203}, {"SE", 221},
    {"SG", 215}, {"SI", 212}, {"SK", 143}, {"TR", 235}, {"TW", 237}, {"UA", 241}, {"US", 244}, {"ZA", 209},
}};

const char* UserLocaleName()
{
    // The first variable found wins, so LC_ALL overrides LC_ADDRESS, which overrides LANG; with
    // none set, "" gives nation 0.
    for (const char* name : {"LC_ALL", "LC_ADDRESS", "LANG"}) {
        const char* value = std::getenv(name);
        if (value && *value)
            return value;
    }
    return "";
}

} // namespace

GEOID NationOfLocaleName(std::string_view localeName)
{
    // Example: "de_DE.UTF-8@euro" is cut to "de_DE", giving territory "DE" and 94. "C" and "POSIX"
    // have no "_" and give 0.
    localeName = localeName.substr(0, localeName.find_first_of(".@"));
    const std::size_t separator = localeName.find('_');
    if (separator == std::string_view::npos)
        return 0;
    const std::string_view territory = localeName.substr(separator + 1);
    // The match is exact and case-sensitive, so "de_de" gives 0.
    for (const auto& [code, nation] : kNations)
        if (code == territory)
            return nation;
    return 0;
}

GEOID GetUserGeoID(GEOCLASS geoClass)
{
    return geoClass == GEOCLASS_NATION ? NationOfLocaleName(UserLocaleName()) : 0;
}

} // namespace plat
