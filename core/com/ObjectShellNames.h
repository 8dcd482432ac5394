#pragma once
// The names of the core's automation classes not implemented yet
// ("CContext" ...), in the order of DTM_OBJECT_SHELLS (ObjectShells.h).
#include <string>
#include <vector>

namespace dtm {

std::vector<std::u16string> ObjectShellNames();

} // namespace dtm
