// Reads a saved data set (online part, then offline part) from arbitrary
// bytes into the stores of a device instance. Any bytes must end in a read
// data set or in an error of the core; whatever the stores hold afterwards
// must save, and what was saved must read into fresh stores or fail with an
// error of the core. The sanitizers catch everything else.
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
    try {
        stores.Write(saved);
    } catch (const ECommonException&) {
        std::abort();
    }
    CDataSetStores again;
    try {
        again.Read(saved);
    } catch (const ECommonException&) {
    }
    return 0;
}
