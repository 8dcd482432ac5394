#pragma once
// A memory stream for both writing and reading.
#include "core/values/DDMemoryStreamOf.h"

#include <istream>

class CDDMemoryStream : public CDDMemoryStreamOf<std::iostream> {
public:
    using CDDMemoryStreamOf::CDDMemoryStreamOf;
};
