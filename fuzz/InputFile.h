#pragma once
// Writes a fuzzed input to the file a reader under test opens, with the
// system's calls: a file stream's buffer would be one more block made and
// filled for every input.
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string_view>

namespace fuzzinput {

// Replaces the file's content by the bytes; aborts when that fails, since
// the reader would then read something else than the input.
inline void WriteInputFile(const std::filesystem::path& file, std::string_view bytes)
{
    const int descriptor = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (descriptor < 0)
        std::abort();
    for (std::size_t written = 0; written < bytes.size();) {
        const ssize_t count = ::write(descriptor, bytes.data() + written, bytes.size() - written);
        if (count <= 0)
            std::abort();
        written += static_cast<std::size_t>(count);
    }
    ::close(descriptor);
}

} // namespace fuzzinput
