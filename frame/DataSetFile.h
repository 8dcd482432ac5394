#pragma once
// CDataSetFile: an offline data set kept in a file, in the persistent form
// the processing model writes (online part, offline part). Saving writes a
// new file beside the target and renames it over the target only when it
// was written completely, so a failed save leaves the old file as it was.
// Every failure throws std::runtime_error naming the file and the reason.
#include <filesystem>
#include <string>

class IProcessingModel;

class CDataSetFile {
public:
    explicit CDataSetFile(std::filesystem::path path) : m_path(std::move(path)) {}

    void Save(IProcessingModel& model) const;
    void Load(IProcessingModel& model) const;

    const std::filesystem::path& Path() const { return m_path; }

private:
    void WriteTo(const std::filesystem::path& path, IProcessingModel& model) const;
    [[noreturn]] void Fail(const char* action, const std::string& reason) const;

    std::filesystem::path m_path;
};
