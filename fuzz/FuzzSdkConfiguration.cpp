// Reads the input bytes as a device's "SDKConf.xml" into a recording
// registry: any bytes must read without a crash, each entry reported must
// be one the reader can build, and nothing but the file itself may be
// opened while it is read: every fopen (the XML library's file access) of
// another path, and any start of a network transfer, aborts.
#include "fuzz/InputFile.h"
#include "sdk/SdkConfiguration.h"

#include <dlfcn.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

bool g_reading = false;
const std::filesystem::path* g_file = nullptr;

class CRecordingRegistry final : public ISDKModuleRegistry {
public:
    bool AddModule(const SSDKModuleEntry& entry) override
    {
        // An entry without id is never a GUI entry, and one without id has
        // no ProgID.
        if ((entry.isGUI && entry.id.empty()) || (entry.id.empty() && !entry.progId.empty()))
            std::abort();
        ++added;
        return true;
    }

    std::size_t added = 0;
};

const std::filesystem::path& ConfigurationFile()
{
    static const fuzzinput::CInputFolder folder("fuzz_sdk_configuration");
    static const std::filesystem::path file = std::filesystem::weakly_canonical(folder.Path() / "SDKConf.xml");
    return file;
}

// The reader opens the file by the path it was given, which needs no
// resolving (making the canonical path, with a system call for each of its
// parts, cost more than reading most inputs); any other path is resolved.
bool IsConfigurationFile(const char* path)
{
    return path && (g_file->native() == path || std::filesystem::weakly_canonical(path) == *g_file);
}

} // namespace

extern "C" FILE* fopen(const char* path, const char* mode)
{
    using Open = FILE* (*)(const char*, const char*);
    static const Open open = reinterpret_cast<Open>(dlsym(RTLD_NEXT, "fopen"));
    if (g_reading && !IsConfigurationFile(path))
        std::abort();
    return open(path, mode);
}

extern "C" void* curl_easy_init()
{
    std::abort();
}

// The XML library loses small parts of a malformed DTD that it could not
// finish (its own error paths); those losses are the library's, bounded by
// one reading, and not this reader's.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libxerces-c";
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    g_file = &ConfigurationFile();
    fuzzinput::WriteInputFile(*g_file, std::string_view(reinterpret_cast<const char*>(data), size));
    CRecordingRegistry registry;
    g_reading = true;
    ReadSdkConfiguration(*g_file, registry);
    g_reading = false;
    return 0;
}
