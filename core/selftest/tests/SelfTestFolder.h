#pragma once
// The setting every self-test test runs in: a fresh working folder (the
// self-tests file their XML into the current folder) and the virtual clock
// (value puts stamp the tick count).
#include "testsupport/platform/TempFolder.h"
#include "testsupport/platform/TestClock.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

class SelfTestFolder : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_previous = std::filesystem::current_path();
        std::filesystem::current_path(m_folder.Path());
    }
    void TearDown() override { std::filesystem::current_path(m_previous); }

    CTempFolder m_folder{"dtm-selftest"};
    CTestClock<> m_clock;

private:
    std::filesystem::path m_previous;
};

// The report cut at its line ends; a last line without one is kept.
inline std::vector<std::string> ReportLines(const std::string& report)
{
    std::vector<std::string> lines;
    std::string::size_type start = 0;
    for (std::string::size_type end = report.find('\n'); end != std::string::npos; end = report.find('\n', start)) {
        lines.push_back(report.substr(start, end - start));
        start = end + 1;
    }
    if (start < report.size())
        lines.push_back(report.substr(start));
    return lines;
}
