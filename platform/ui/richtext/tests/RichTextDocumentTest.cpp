/*
 * Tests the rich-text document model, which is paragraphs of formatted runs addressed by character
 * position. Line breaks are normalised to CR LF and each counts two positions. Replace takes a
 * start and a length and returns the end of the inserted text. ChangeCharFormat and
 * ChangeParaFormat take a start and an end and apply a callback to every run or paragraph in that
 * span. The helpers build plain and bold formats and show the run structure as text.
 */
#include "platform/ui/richtext/RichTextDocument.h"

#include <gtest/gtest.h>

using plat::CRichTextDocument;
using plat::SRichCharFormat;

namespace {

SRichCharFormat PlainRichFormat()
{
    SRichCharFormat format;
    format.font.face = u"Arial";
    format.font.pointSize = 10;
    return format;
}

SRichCharFormat BoldRichFormat()
{
    SRichCharFormat format = PlainRichFormat();
    format.font.weight = 700;
    return format;
}

// The paragraphs as "text|text" per run, paragraphs apart by "/".
std::u16string RunsOf(const CRichTextDocument& document)
{
    std::u16string shown;
    for (const auto& paragraph : document.Paragraphs()) {
        // A "/" goes before every paragraph but the first, even when the paragraphs before it had
        // no runs and left shown empty.
        if (!shown.empty() || &paragraph != &document.Paragraphs().front())
            shown += u"/";
        for (const auto& run : paragraph.runs)
            shown += (run.format.font.Bold() ? u"*" : u"") + run.text + u"|";
    }
    return shown;
}

} // namespace

TEST(RichTextDocument, BreaksCountAsCrLfAndEveryKindOfLineEndBreaksAParagraph)
{
    CRichTextDocument document;
    // The 11 input characters give 14, because the lone CR and LF each become CR LF. The return
    // value is the end of the inserted text.
    EXPECT_EQ(document.Replace(0, 0, u"ab\r\ncd\ref\ngh", PlainRichFormat()), 14);
    EXPECT_EQ(document.Paragraphs().size(), 4u);
    EXPECT_EQ(document.Text(), u"ab\r\ncd\r\nef\r\ngh") << "lone CR and LF become CR LF";
    EXPECT_EQ(document.Length(), 14);
    // Position 3 falls between CR and LF and is pulled back to 2. Negative positions clamp to 0,
    // and positions past the end clamp to the length.
    EXPECT_EQ(document.Clamp(3), 2) << "the middle of a break moves to the paragraph's end";
    EXPECT_EQ(document.Clamp(99), 14);
    EXPECT_EQ(document.Clamp(-5), 0);
}

TEST(RichTextDocument, ReplacingAcrossParagraphsJoinsThemAndKeepsTheFirstOnesFormat)
{
    CRichTextDocument document;
    document.Replace(0, 0, u"one\r\ntwo\r\nthree", PlainRichFormat());
    document.ChangeParaFormat(0, 0, [](plat::SRichParaFormat& format) { format.alignment = plat::kRichAlignCenter; });
    // Removes 9 characters from position 2, "e\r\ntwo\r\nt", so "on" and "hree" meet around X. The
    // result is one paragraph that keeps the first paragraph's centred alignment, and the return
    // value is 2 + 1.
    const int end = document.Replace(2, 9, u"X", BoldRichFormat());
    EXPECT_EQ(end, 3);
    EXPECT_EQ(document.Text(), u"onXhree");
    EXPECT_EQ(RunsOf(document), u"on|*X|hree|");
    EXPECT_EQ(document.Paragraphs().front().format.alignment, plat::kRichAlignCenter);
}

TEST(RichTextDocument, ABreakInsertedInsideARunSplitsItAndTheNewParagraphTakesTheBrokenOnesFormat)
{
    CRichTextDocument document;
    document.Replace(0, 0, u"abcd", PlainRichFormat());
    document.ChangeParaFormat(0, 0, [](plat::SRichParaFormat& format) { format.bullet = true; });
    // The break splits the run "abcd" into "ab" and "cd", and the new second paragraph copies the
    // bullet.
    document.Replace(2, 0, u"\r\n", PlainRichFormat());
    EXPECT_EQ(RunsOf(document), u"ab|/cd|");
    EXPECT_TRUE(document.Paragraphs()[1].format.bullet);
}

TEST(RichTextDocument, FormatChangesSplitAndMergeRuns)
{
    CRichTextDocument document;
    document.Replace(0, 0, u"abcdef", PlainRichFormat());
    const auto embolden = [](SRichCharFormat& format) { format.font.weight = 700; };
    const auto plain = [](SRichCharFormat& format) { format.font.weight = 400; };
    document.ChangeCharFormat(2, 4, embolden);
    EXPECT_EQ(RunsOf(document), u"ab|*cd|ef|");
    // This bolds positions 1 to 3, "bc". The result touches the existing bold "cd", so the runs
    // merge into "bcd".
    document.ChangeCharFormat(1, 3, embolden);
    EXPECT_EQ(RunsOf(document), u"a|*bcd|ef|") << "neighbours of one format merge";
    document.ChangeCharFormat(0, 6, plain);
    EXPECT_EQ(RunsOf(document), u"abcdef|");
    EXPECT_EQ(document.CharFormatsIn(0, 6).size(), 1u);
}

TEST(RichTextDocument, TheFormatAtAPositionIsTheCharacterBeforeItElseAfterIt)
{
    CRichTextDocument document;
    document.Replace(0, 0, u"ab", BoldRichFormat());
    document.Replace(2, 0, u"cd\r\n", PlainRichFormat());
    const SRichCharFormat fallback;
    EXPECT_TRUE(document.FormatAt(0, fallback).font.Bold()) << "at the start: the character after";
    EXPECT_TRUE(document.FormatAt(2, fallback).font.Bold()) << "after b";
    EXPECT_FALSE(document.FormatAt(3, fallback).font.Bold()) << "after c";
    // Position 6 is in the empty paragraph after "cd\r\n". It takes the format before it, the
    // plain text, not the fallback.
    EXPECT_FALSE(document.FormatAt(6, fallback).font.Bold()) << "an empty last paragraph: the one before";
    EXPECT_EQ(CRichTextDocument().FormatAt(0, BoldRichFormat()), BoldRichFormat()) << "an empty document";
}
