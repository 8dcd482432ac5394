// Reads a saved data set (online part, then offline part) from arbitrary
// bytes into the stores of a device instance. Any bytes must end in a read
// data set or in an error of the core, and what the stores hold afterwards,
// whole records only, must save and read back cleanly; the sanitizers
// catch everything else.
#include "core/values/CommonException.h"
#include "fuzz/DataSetStores.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    CDataSetStores stores;
    std::istringstream damaged(std::string(reinterpret_cast<const char*>(data), size));
    try {
        stores.Read(damaged);
    } catch (const ECommonException&) {
    }
    std::stringstream saved;
    CDataSetStores again;
    try {
        stores.Write(saved);
        again.Read(saved);
    } catch (const ECommonException&) {
        std::abort();
    }
    return 0;
}
