// Reads the input bytes as the frame's project file: hostile text must be
// refused with the file's own error or read whole, and a project that is
// read must write, read back and write the same text again.
#include "frame/ProjectFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::vector<SProjectInstance> project;
    try {
        project = CProjectFile::Read(std::string_view(reinterpret_cast<const char*>(data), size));
    } catch (const EProjectFileError&) {
        return 0;
    }
    try {
        const std::string written = CProjectFile::Write(project);
        if (CProjectFile::Write(CProjectFile::Read(written)) != written)
            std::abort();
    } catch (const EProjectFileError&) {
        std::abort();
    }
    return 0;
}
