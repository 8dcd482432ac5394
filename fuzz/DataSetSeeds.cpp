// Writes the seed corpus of fuzz_data_set into the folder given: the data
// set of fresh stores and of changed ones.
#include "fuzz/DataSetStores.h"

#include <cstdio>
#include <fstream>
#include <string>

namespace {

bool WriteSeed(const std::string& path, CDataSetStores& stores)
{
    std::ofstream out(path, std::ios::binary);
    stores.Write(out);
    return static_cast<bool>(out);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    const std::string folder = argv[1];
    CDataSetStores fresh;
    CDataSetStores changed;
    changed.Change();
    if (!WriteSeed(folder + "/fresh", fresh) || !WriteSeed(folder + "/changed", changed)) {
        std::fprintf(stderr, "%s: cannot write the seeds into %s\n", argv[0], folder.c_str());
        return 1;
    }
    return 0;
}
