// The progress line: drawn again in place on a terminal, one line at the
// start and the end of a progress elsewhere; texts safe for the terminal.
#include "frame/ProgressLine.h"
#include "frame/TerminalText.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

TEST(ProgressLineTest, OnATerminalTheLineIsDrawnAgainInPlaceAndStaysWhenHidden)
{
    std::ostringstream out;
    // The second argument picks terminal mode; the test further down passes false for output that
    // is not a terminal.
    CProgressLine progress(out, true);
    // The bar has 20 cells of 5 % each, so 40 % fills 8 of them. Each draw starts with a carriage
    // return so that it overwrites the previous one.
    progress.Update(u"PT-101", u"Upload", 0, true);
    progress.Update(u"PT-101", u"Upload", 40, true);
    EXPECT_TRUE(progress.Shown());
    // Hiding redraws the last shown state, 40 %, and ends it with a newline; the 100 passed with
    // the hide is not drawn.
    progress.Update(u"PT-101", u"Upload", 100, false);
    EXPECT_FALSE(progress.Shown());
    progress.Update(u"PT-101", u"Upload", 100, false);
    EXPECT_EQ(out.str(), "\rPT-101: Upload [--------------------] 0 %"
                         "\rPT-101: Upload [########------------] 40 %"
                         "\rPT-101: Upload [########------------] 40 %\n")
        << "hidden, the line ends with the last state; a second hide adds nothing";
}

TEST(ProgressLineTest, AShorterLineBlanksOutWhatTheLongerOneLeft)
{
    std::ostringstream out;
    CProgressLine progress(out, true);
    progress.Update(u"PT-101", u"Download", 100, true);
    progress.Update(u"PT", u"Read", 5, true);
    const std::string longer = "PT-101: Download [####################] 100 %";
    const std::string shorter = "PT: Read [#-------------------] 5 %";
    // The shorter line is padded with as many blanks as it is shorter, so no tail of the longer
    // line stays on screen.
    EXPECT_EQ(out.str(), "\r" + longer + "\r" + shorter + std::string(longer.size() - shorter.size(), ' '));
}

TEST(ProgressLineTest, OtherOutputGoesAboveTheLineWhichIsDrawnAgainBelowIt)
{
    std::ostringstream out;
    CProgressLine progress(out, true);
    progress.WriteLine("before any progress");
    progress.Update(u"PT", u"Upload", 50, true);
    const std::string line = "PT: Upload [##########----------] 50 %";
    out.str("");
    // While a line is shown, WriteLine blanks it, writes the text with a newline and then draws
    // the bar again below it.
    progress.WriteLine("OnOnlineStateChanged PT True");
    EXPECT_EQ(out.str(), "\r" + std::string(line.size(), ' ') + "\rOnOnlineStateChanged PT True\n\r" + line);

    out.str("");
    // After Interrupt the line is ended with a newline. WriteLine then prints plainly, and the
    // next Update draws with no blanking first.
    progress.Interrupt();
    progress.WriteLine("a dialog");
    progress.Update(u"PT", u"Upload", 60, true);
    EXPECT_EQ(out.str(), "\na dialog\n\rPT: Upload [############--------] 60 %")
        << "interrupted, the line is ended; the next update draws it afresh";
}

TEST(ProgressLineTest, ElsewhereAProgressGivesALineWhenItStartsAndOneWhenItEnds)
{
    std::ostringstream out;
    CProgressLine progress(out, false);
    progress.WriteLine("start");
    // Away from a terminal, only the start ("...") and the end get a line. Intermediate
    // percentages are dropped; 250 clamps to 100 and becomes the percent printed at the hide, and
    // -3 only starts Download.
    progress.Update(u"PT-101", u"Upload", 0, true);
    progress.Update(u"PT-101", u"Upload", 30, true);
    progress.WriteLine("event");
    progress.Update(u"PT-101", u"Upload", 250, true);
    progress.Update(u"PT-101", u"Upload", 0, false);
    progress.Update(u"PT-101", u"Download", -3, true);
    // A new title starts a new progress without an end line for the old one; the second hide of
    // Write prints nothing.
    progress.Update(u"PT-101", u"Write", 10, true);
    progress.Update(u"PT-101", u"Write", 10, false);
    progress.Update(u"PT-101", u"Write", 10, false);
    EXPECT_EQ(out.str(), "start\n"
                         "PT-101: Upload ...\n"
                         "event\n"
                         "PT-101: Upload 100 %\n"
                         "PT-101: Download ...\n"
                         "PT-101: Write ...\n"
                         "PT-101: Write 10 %\n")
        << "percentages beyond 0 and 100 count as the nearer end; a new title starts a new progress";
}

TEST(ProgressLineTest, EndingAProgressFillsItWhenTheJobSucceededAndKeepsItsPercentWhenNot)
{
    struct SCase {
        const char* label;
        bool terminal;
        bool succeeded;
        std::string expected;
    };
    const SCase cases[] = {
        {"elsewhere, succeeded", false, true, "PT: Read ...\nPT: Read 100 %\n"},
        {"elsewhere, failed", false, false, "PT: Read ...\nPT: Read 95 %\n"},
        {"terminal, succeeded", true, true,
         "\rPT: Read [###################-] 95 %\rPT: Read [####################] 100 %\n"},
        {"terminal, failed", true, false,
         "\rPT: Read [###################-] 95 %\rPT: Read [###################-] 95 %\n"},
    };
    for (const SCase& test : cases) {
        std::ostringstream out;
        CProgressLine progress(out, test.terminal);
        // 95 % fills 19 of the 20 cells. End(true) redraws the bar as full, while End(false) keeps
        // 95 %. The second End and the hide after it write nothing.
        progress.Update(u"PT", u"Read", 95, true);
        progress.End(test.succeeded);
        progress.End(test.succeeded);
        progress.Update(u"PT", u"", 0, false);
        EXPECT_EQ(out.str(), test.expected) << test.label << ": ended once, the hide after it adds nothing";
        EXPECT_FALSE(progress.Shown()) << test.label;
    }
}

TEST(ProgressLineTest, TitlesCannotSteerTheTerminal)
{
    std::ostringstream out;
    CProgressLine progress(out, false);
    // ESC and the C1 control become '?', and CR LF becomes "; ", so a title keeps to one line with
    // no escape sequence in it.
    progress.Update(u"PT\x1B[2J", u"Up\r\nload\x9B", 0, true);
    EXPECT_EQ(out.str(), "PT?[2J: Up; load? ...\n");
}

TEST(TerminalTextTest, LinesAreSplitAndControlCharactersMadeHarmless)
{
    struct SCase {
        const char* label;
        std::u16string text;
        std::vector<std::string> lines;
        std::string line;
    };
    // TerminalLines treats CR LF, a lone CR and a lone LF each as one break and keeps empty lines.
    // TerminalLine joins the lines with "; " and drops trailing blanks and breaks, so "a \r\n"
    // gives "a". Tab, DEL and the other controls become '?', and non-ASCII text comes out as
    // UTF-8.
    const SCase cases[] = {
        {"one line", u"Zero point", {"Zero point"}, "Zero point"},
        {"empty", u"", {""}, ""},
        {"every line break", u"a\r\nb\rc\nd", {"a", "b", "c", "d"}, "a; b; c; d"},
        {"an empty line kept", u"a\n\nb", {"a", "", "b"}, "a; ; b"},
        {"trailing breaks and blanks", u"a \r\n", {"a ", ""}, "a"},
        {"escape, tab, delete and C1", u"\x1B[1m\tx\x7F\x85", {"?[1m?x??"}, "?[1m?x??"},
        {"not ASCII",
         u"\u00B0C \u20AC",
         {"\xC2\xB0"
          "C \xE2\x82\xAC"},
         "\xC2\xB0"
         "C \xE2\x82\xAC"},
    };
    for (const SCase& test : cases) {
        EXPECT_EQ(TerminalLines(test.text), test.lines) << test.label;
        EXPECT_EQ(TerminalLine(test.text), test.line) << test.label;
    }
}

} // namespace
