// Log lines reach the installed sink, bounded, and nothing happens without one.
#include "platform/outside/lensroot/Logger.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Each test installs a sink that collects lines, then puts back whatever sink was installed
// before, so tests neither see nor disturb another sink.
class LoggerTest : public testing::Test {
protected:
    void SetUp() override
    {
        // SetSink returns the previous sink, and TearDown restores it.
        m_before = Logger::SetSink([this](std::string_view line) { m_lines.emplace_back(line); });
    }
    void TearDown() override { Logger::SetSink(std::move(m_before)); }

    std::vector<std::string> m_lines;
    Logger::Sink m_before;
};

TEST_F(LoggerTest, ALineIsFormattedPrintfStyle)
{
    Logger::Log("CTreeListCtrl::SetStackedRedraw Error Counter is %d", -1);
    Logger::Log(u"EXCEPTION: HeaderBase initialize failed (Logo)");
    // A wide format still takes a narrow %s argument.
    Logger::Log(u"wide %d %s", 7, "narrow");
    EXPECT_EQ(m_lines, (std::vector<std::string>{"CTreeListCtrl::SetStackedRedraw Error Counter is -1",
                                                 "EXCEPTION: HeaderBase initialize failed (Logo)", "wide 7 narrow"}));
}

TEST_F(LoggerTest, ALongLineIsCutToTheBuffer)
{
    const std::string longText(3 * Logger::kLineCapacity, 'x');
    Logger::Log("start %s end", longText.c_str());
    std::u16string wideFormat(2 * Logger::kLineCapacity, u'y');
    Logger::Log(wideFormat.c_str());
    ASSERT_EQ(m_lines.size(), 2u);
    // A cut line holds kLineCapacity - 1 characters, whether its format was narrow or wide.
    EXPECT_EQ(m_lines[0].size(), Logger::kLineCapacity - 1);
    EXPECT_EQ(m_lines[0].substr(0, 7), "start x");
    EXPECT_EQ(m_lines[1], std::string(Logger::kLineCapacity - 1, 'y'));
}

TEST_F(LoggerTest, WideTextGoesToTheSystemCodePage)
{
    Logger::Log(u"50 \u00B0C, 3 \u20AC");
    ASSERT_EQ(m_lines.size(), 1u);
    // The degree and euro signs become single bytes of the system code page (0xB0, 0x80), not
    // UTF-8 sequences.
    EXPECT_EQ(m_lines[0], "50 \xB0" "C, 3 \x80");
}

TEST_F(LoggerTest, WithoutASinkNothingIsLogged)
{
    Logger::SetSink({});
    Logger::Log("dropped %d", 1);
    EXPECT_TRUE(m_lines.empty());
}

TEST_F(LoggerTest, ASinkMayLogItself)
{
    // The sink logs from inside its own call; the nested line arrives after the outer one and is
    // not lost.
    Logger::SetSink([this](std::string_view line) {
        m_lines.emplace_back(line);
        if (line == "outer")
            Logger::Log("inner");
    });
    Logger::Log("outer");
    EXPECT_EQ(m_lines, (std::vector<std::string>{"outer", "inner"}));
}

} // namespace
