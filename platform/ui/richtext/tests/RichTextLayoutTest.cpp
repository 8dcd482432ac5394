/*
 * Tests CRichTextLayout::Lay, which turns a document into positioned pieces and a total height for
 * a given window width, default format and text metrics. The fixed metrics make the expected pixel
 * positions exact, and the width passed in includes a margin on each side. Paragraph changes the
 * format at the document's end. Each test sets the format before adding that paragraph's text, and
 * a new paragraph inherits the previous one's format unless it is reset.
 */
#include "platform/ui/richtext/RichTextLayout.h"
#include "platform/ui/FixedTextMetrics.h"

#include <gtest/gtest.h>

using plat::CRichTextDocument;
using plat::CRichTextLayout;
using plat::SRichCharFormat;
using plat::SRichPiece;

// The fixed metrics at the default font: a line 13 px high with 10 above
// the base line, lower case 6 px wide, blanks 3, capitals 8.
class CRichTextLayoutTest : public testing::Test {
protected:
    std::vector<SRichPiece> Lay(int width)
    {
        // Only the pieces are returned. The empty-paragraph test calls Lay directly because it
        // also needs the height.
        return CRichTextLayout::Lay(m_document, width, m_format, m_metrics).pieces;
    }
    void Add(std::u16string_view text) { m_document.Replace(m_document.Length(), 0, text, m_format); }
    void Paragraph(const std::function<void(plat::SRichParaFormat&)>& change)
    {
        m_document.ChangeParaFormat(m_document.Length(), m_document.Length(), change);
    }

    plat::CFixedTextMetrics m_metrics;
    CRichTextDocument m_document;
    SRichCharFormat m_format;
};

namespace {

struct SExpectedPiece {
    const char16_t* text;
    int left;
    int top;
};

void ExpectPieces(const std::vector<SRichPiece>& pieces, std::initializer_list<SExpectedPiece> expected,
                  const char* label)
{
    ASSERT_EQ(pieces.size(), expected.size()) << label;
    std::size_t index = 0;
    for (const SExpectedPiece& piece : expected) {
        EXPECT_EQ(pieces[index].text, piece.text) << label << " piece " << index;
        EXPECT_EQ(pieces[index].box.left, piece.left) << label << " piece " << index;
        EXPECT_EQ(pieces[index].box.top, piece.top) << label << " piece " << index;
        ++index;
    }
}

} // namespace

TEST_F(CRichTextLayoutTest, LinesBreakAtBlanksAndAWordWiderThanTheLineBetweenCharacters)
{
    Add(u"aaa bbb ccc");
    // The margin is 2 px. "aaa bbb" is 6 × 3 + 3 + 6 × 3 = 39 px and fits in 40, while adding "
    // ccc" would need 60, so "ccc" moves to the next line, 13 px lower at 15.
    ExpectPieces(Lay(2 * CRichTextLayout::kMargin + 40), {{u"aaa bbb", 2, 2}, {u"ccc", 2, 15}}, "40 px");
    m_document = CRichTextDocument();
    Add(u"aaaaaa");
    // No blank fits in 20 px. Three letters take 18 px and a fourth would make 24, so the word
    // breaks after the third.
    ExpectPieces(Lay(2 * CRichTextLayout::kMargin + 20), {{u"aaa", 2, 2}, {u"aaa", 2, 15}}, "a long word");
}

TEST_F(CRichTextLayoutTest, IndentsHangingIndentsBulletsAndTabsPlaceTheText)
{
    Paragraph([](plat::SRichParaFormat& format) {
        format.indent = 150;
        format.hanging = 300;
    });
    Add(u"aaa bbb ccc\r\n");
    Paragraph([](plat::SRichParaFormat& format) {
        // The format is reset because the new paragraph would otherwise inherit the first one's
        // indents.
        format = plat::SRichParaFormat{};
        format.bullet = true;
        format.hanging = 240;
    });
    Add(u"c\r\n");
    Paragraph([](plat::SRichParaFormat& format) { format = plat::SRichParaFormat{}; });
    Add(u"a\tb");
    // The indent of 150 twips is 10 px, so the first line starts at 12. The hanging indent of 300
    // adds 20 more, putting "ccc" at 32. The bullet sits at the margin and its text at 2 + 240 /
    // 15 = 18, and the tab moves "b" to 2 + 48 = 50.
    ExpectPieces(
        Lay(2 * CRichTextLayout::kMargin + 60),
        {{u"aaa bbb", 12, 2}, {u"ccc", 32, 15}, {u"\u2022", 2, 28}, {u"c", 18, 28}, {u"a", 2, 41}, {u"b", 50, 41}},
        "first line at the indent, the next at the hanging indent; the bullet's text at the hanging indent; "
        "tabs every 48 px");
}

TEST_F(CRichTextLayoutTest, AlignmentMovesTheLineAndAnOffsetRaisesItsRun)
{
    Paragraph([](plat::SRichParaFormat& format) { format.alignment = plat::kRichAlignCenter; });
    Add(u"ab\r\n");
    Paragraph([](plat::SRichParaFormat& format) { format.alignment = plat::kRichAlignRight; });
    Add(u"ab\r\n");
    Paragraph([](plat::SRichParaFormat& format) { format.alignment = plat::kRichAlignLeft; });
    Add(u"a");
    SRichCharFormat raised = m_format;
    raised.offset = 60;
    m_document.Replace(m_document.Length(), 0, u"b", raised);
    // The text width is 96 and "ab" is 12 px wide. Centred, it starts at 2 + (96 − 12) / 2 = 44,
    // and right-aligned at 2 + 96 − 12 = 86. An offset of 60 twips is 4 px: it lifts "b" to 28,
    // and the extra 4 px of line height pushes "a" down to 32.
    ExpectPieces(Lay(100), {{u"ab", 44, 2}, {u"ab", 86, 15}, {u"a", 2, 32}, {u"b", 8, 28}},
                 "centred, right-aligned, and b 4 px up on a line 4 px higher");
}

TEST_F(CRichTextLayoutTest, AnEmptyParagraphIsALineOfTheGivenFont)
{
    Add(u"a\r\n\r\nb");
    const auto layout = CRichTextLayout::Lay(m_document, 100, m_format, m_metrics);
    ExpectPieces(layout.pieces, {{u"a", 2, 2}, {u"b", 2, 28}}, "three lines");
    // The height is the top margin, three 13 px lines with the empty one included, and the bottom
    // margin, 43 px in all.
    EXPECT_EQ(layout.height, 2 + 3 * 13 + 2);
}
