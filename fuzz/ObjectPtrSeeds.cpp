// Writes the seed corpus of fuzz_object_ptr into the folder given: each top
// object of the synthetic descriptions as the binary form of a CDDObjectPtr,
// one file per object, and an empty pointer.
#include "core/model/DDObjectPtr.h"
#include "core/model/DDObjectSet.h"
#include "testsupport/SyntheticDescription.h"

#include <cstdio>
#include <fstream>
#include <string>

namespace {

bool WriteSeed(const std::string& path, const CDDObjectPtr& pointer)
{
    std::ofstream out(path, std::ios::binary);
    pointer.Serialize(out);
    return static_cast<bool>(out);
}

bool WriteSeeds(const std::string& folder, const char* prefix, const CDDObjectSet& objects)
{
    for (auto entry = objects.getcBegin(); entry != objects.getcEnd(); ++entry) {
        if (!WriteSeed(folder + "/" + prefix + std::to_string(entry->first), entry->second))
            return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    const std::string folder = argv[1];
    const bool written = WriteSeeds(folder, "whole-", synthetic::WholeDescription()) &&
                         WriteSeeds(folder, "scaled-", synthetic::VariablesAndCommands(12)) &&
                         WriteSeed(folder + "/empty", CDDObjectPtr());
    if (!written) {
        std::fprintf(stderr, "%s: cannot write the seeds into %s\n", argv[0], folder.c_str());
        return 1;
    }
    return 0;
}
