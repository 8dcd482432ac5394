// Reads the input bytes as the SDK manager's persistence blob: a hostile
// blob must be refused or walked within its bytes, and what was read must
// write and read back the same.
#include "sdk/SDKPersistenceBlob.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto entries = CSDKPersistenceBlob::ReadBytes({data, size});
    if (!entries)
        return 0;
    const auto written = CSDKPersistenceBlob::WriteBytes(*entries);
    if (!written)
        std::abort();
    const auto reread = CSDKPersistenceBlob::ReadBytes(*written);
    if (!reread || *reread != *entries)
        std::abort();
    return 0;
}
