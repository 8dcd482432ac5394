#pragma once
// CTempFolder: a folder of its own for one test, removed with everything in
// it afterwards.
#include <filesystem>
#include <string>
#include <string_view>

class CTempFolder {
public:
    // The folder's name starts with `prefix`; std::runtime_error when it
    // cannot be created.
    explicit CTempFolder(const std::string& prefix = "dtm-test");
    ~CTempFolder();
    CTempFolder(const CTempFolder&) = delete;
    CTempFolder& operator=(const CTempFolder&) = delete;

    const std::filesystem::path& Path() const { return m_path; }
    // The path of a file in the folder, which need not exist.
    std::filesystem::path File(const std::string& name) const { return m_path / name; }
    // Writes the bytes into a file of the folder and gives its path.
    std::filesystem::path Write(const std::string& name, std::string_view bytes) const;

private:
    std::filesystem::path m_path;
};

// The bytes of a file; empty when it cannot be read.
std::string ReadFileBytes(const std::filesystem::path& file);
// A path as the UTF-16 text the host's file functions take.
std::u16string PathUtf16(const std::filesystem::path& path);
