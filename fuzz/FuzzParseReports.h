#pragma once
// CFuzzParseReports: takes the host's reports of documents that do not
// parse, for the whole run, instead of the report file and the message box
// (writing a file for every such input would cost more than parsing it).
// Every report must name a file directly in the expected report folder.
#include "host/documents/Xml.h"
#include "platform/base/CodePage.h"

#include <cstddef>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>

class CFuzzParseReports final : public clsXml::IReportSink {
public:
    explicit CFuzzParseReports(std::filesystem::path folder)
        : m_folder(WithoutSeparatorAtTheEnd(std::move(folder))), m_previous(clsXml::InstallReportSink(this))
    {
    }
    ~CFuzzParseReports() override { clsXml::InstallReportSink(m_previous); }
    CFuzzParseReports(const CFuzzParseReports&) = delete;
    CFuzzParseReports& operator=(const CFuzzParseReports&) = delete;

    void Report(std::u16string_view, const std::u16string& reportFile, const std::u16string&) override
    {
        if (!NamesReportInFolder(reportFile))
            std::abort();
        ++m_count;
    }

    // Reports since the last Clear.
    std::size_t Count() const { return m_count; }
    void Clear() { m_count = 0; }

private:
    static constexpr char kReportPrefix[] = "Hostlink_Err_";

    // The plain form (folder, separator, name) is told by its text, every
    // other form by the path.
    bool NamesReportInFolder(const std::u16string& reportFile) const
    {
        if (reportFile.starts_with(m_plainPrefix) && reportFile.find(u'/', m_plainPrefix.size()) == std::u16string::npos)
            return true;
        const std::filesystem::path file(plat::Utf16ToUtf8(reportFile));
        return file.lexically_normal().parent_path() == m_folder && file.filename().string().starts_with(kReportPrefix);
    }

    static std::filesystem::path WithoutSeparatorAtTheEnd(std::filesystem::path folder)
    {
        folder = folder.lexically_normal();
        return folder.has_filename() ? folder : folder.parent_path();
    }

    std::filesystem::path m_folder;
    std::u16string m_plainPrefix = plat::Utf8ToUtf16((m_folder / kReportPrefix).string());
    clsXml::IReportSink* m_previous;
    std::size_t m_count = 0;
};
