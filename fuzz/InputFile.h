#pragma once
// For targets whose reader under test opens a file: the folder of a run's
// input file, and the writing of each input into it with the system's
// calls (a file stream's buffer would be one more block made and filled
// for every input).
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

namespace fuzzinput {

// A folder of the run's own, in memory when the system has such a folder
// (a disk's file system journals every truncation and write of the input
// file), else in the temporary folder; removed when the run ends.
class CInputFolder {
public:
    explicit CInputFolder(std::string_view target)
    {
        const std::filesystem::path memory = "/dev/shm";
        std::error_code error;
        const std::filesystem::path base =
            std::filesystem::is_directory(memory, error) && ::access(memory.c_str(), W_OK) == 0
                ? memory
                : std::filesystem::temp_directory_path();
        m_path = base / (std::string(target) + "-" + std::to_string(getpid()));
        std::filesystem::create_directories(m_path);
    }
    ~CInputFolder()
    {
        std::error_code error;
        std::filesystem::remove_all(m_path, error);
    }
    CInputFolder(const CInputFolder&) = delete;
    CInputFolder& operator=(const CInputFolder&) = delete;

    const std::filesystem::path& Path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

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
