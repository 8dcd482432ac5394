#pragma once
// Writes into a growing memory buffer; the caller copies pcount() bytes from
// str() when done.
#include "core/values/DDMemoryStreamOf.h"

#include <ostream>

class CDDOMemoryStream : public CDDMemoryStreamOf<std::ostream> {
public:
    using CDDMemoryStreamOf::CDDMemoryStreamOf;
};
