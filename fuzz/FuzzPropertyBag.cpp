// Reads the input bytes as the content of the DTM's in-memory property bag:
// hostile bytes must be refused or read within their length, and a bag that
// is read must write back to exactly the same bytes.
#include "host/dtm/MemoryPropertyBag.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto entries = MemoryPropertyBag::ReadBytes({data, size});
    if (!entries)
        return 0;
    const auto written = MemoryPropertyBag::WriteBytes(*entries);
    if (!written || !std::equal(written->begin(), written->end(), data, data + size))
        std::abort();
    return 0;
}
