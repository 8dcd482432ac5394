/*
 * Lays each paragraph out as lines of positioned pieces. CRichLineBuilder cuts the runs into word,
 * blank and tab atoms, moves a pen position m_x along the line and collects items until something
 * no longer fits. FinishLine then trims trailing blanks, takes the line's ascent and descent from
 * every format on it, shifts the items for the alignment and adds their pieces with boxes. All
 * builders write into one SRichLayout whose height is the top of the next line, so Lay builds the
 * paragraphs in order. Build ends with FinishLine, so even an empty paragraph adds a line's
 * height.
 */
#include "platform/ui/richtext/RichTextLayout.h"

#include "platform/ui/ScreenUnits.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

namespace plat {

namespace {

// Rounds to the nearest whole pixel, so indents and tab stops fall on whole pixel columns.
int RichTwipsToPixels(int twips)
{
    return static_cast<int>(std::lround(TwipsToPixels(twips)));
}

enum class ERichAtomKind { Word, Space, Tab };

// A stretch of one run that is all word, all blanks or one tab.
struct SRichAtom {
    ERichAtomKind kind;
    std::size_t run;
    std::u16string_view text;
};

// Each atom stays within one run. Blanks and other characters form maximal stretches and each tab
// stands alone, so "ab  c\t\t" gives "ab", "  ", "c", "\t" and "\t". Any character but space and
// tab counts as part of a word.
std::vector<SRichAtom> AtomsOf(const SRichParagraph& paragraph)
{
    std::vector<SRichAtom> atoms;
    for (std::size_t run = 0; run < paragraph.runs.size(); ++run) {
        const std::u16string_view text = paragraph.runs[run].text;
        std::size_t at = 0;
        while (at < text.size()) {
            const auto kindOf = [](char16_t c) {
                return c == u'\t' ? ERichAtomKind::Tab : c == u' ' ? ERichAtomKind::Space : ERichAtomKind::Word;
            };
            const ERichAtomKind kind = kindOf(text[at]);
            std::size_t end = at + 1;
            while (kind != ERichAtomKind::Tab && end < text.size() && kindOf(text[end]) == kind)
                ++end;
            atoms.push_back(SRichAtom{kind, run, text.substr(at, end - at)});
            at = end;
        }
    }
    return atoms;
}

// One paragraph's lines, built piece by piece.
class CRichLineBuilder {
public:
    CRichLineBuilder(const SRichParagraph& paragraph, int width, const SRichCharFormat& emptyLine,
                     ITextMetrics& metrics, SRichLayout& layout)
        : m_paragraph(paragraph), m_emptyLine(emptyLine), m_metrics(metrics), m_layout(layout)
    {
        const SRichParaFormat& format = paragraph.format;
        const int areaLeft = CRichTextLayout::kMargin;
        // The right edge is the box width less the margin and the right indent, but never left of
        // the margin; the lefts are then clamped between them. A 200-pixel box with a 20-pixel
        // right indent, a 30-pixel indent and a −20-pixel hanging gives right 178, first left 32
        // and rest left 12.
        m_right = std::max(areaLeft, width - CRichTextLayout::kMargin - RichTwipsToPixels(format.rightIndent));
        m_firstLeft = std::clamp(areaLeft + RichTwipsToPixels(format.indent), areaLeft, m_right);
        m_restLeft = std::clamp(m_firstLeft + RichTwipsToPixels(format.hanging), areaLeft, m_right);
        // Keeps at least one pixel of line past the further left edge, so even a huge indent
        // leaves room to place something.
        m_right = std::max(m_right, std::max(m_firstLeft, m_restLeft) + 1);
        m_x = m_firstLeft;
        // Tab stops count from the box's margin, not from the paragraph's indent.
        m_tabOrigin = areaLeft;
    }

    void Build()
    {
        // The bullet comes first so that the first line's text starts after it.
        if (m_paragraph.format.bullet)
            PlaceBullet();
        const std::vector<SRichAtom> atoms = AtomsOf(m_paragraph);
        for (std::size_t at = 0; at < atoms.size();) {
            switch (atoms[at].kind) {
            case ERichAtomKind::Tab:
                Tab();
                ++at;
                break;
            case ERichAtomKind::Space:
                Place(atoms[at].run, atoms[at].text, false);
                ++at;
                break;
            case ERichAtomKind::Word: {
                // A word may run over several runs: it breaks as one.
                std::size_t end = at;
                while (end < atoms.size() && atoms[end].kind == ERichAtomKind::Word)
                    ++end;
                Word(atoms, at, end);
                at = end;
                break;
            }
            }
        }
        // Closes the last line, which also gives an empty paragraph its one line.
        FinishLine();
    }

private:
    // A stretch of one run placed on the current line at `x`; `blank` when it holds only spaces,
    // or when it is a tab's marker with empty text.
    struct SItem {
        std::size_t run;
        std::u16string text;
        int x;
        bool blank;
    };

    const SRichCharFormat& FormatOf(std::size_t run) const { return m_paragraph.runs[run].format; }
    int Width(std::size_t run, std::u16string_view text) const { return m_metrics.TextWidth(FormatOf(run).font, text); }
    bool HasContent() const
    {
        // A line holding only blanks and tabs counts as empty, so the overflow checks never break
        // a line that has nothing visible yet.
        return std::any_of(m_items.begin(), m_items.end(), [](const SItem& item) { return !item.blank; });
    }

    void PlaceBullet()
    {
        // The bullet takes the first run's format, or `emptyLine` in an empty paragraph; its box
        // gets its top and bottom in FinishLine.
        const SRichCharFormat format = m_paragraph.runs.empty() ? m_emptyLine : FormatOf(0);
        const std::u16string bullet(1, CRichTextLayout::kBullet);
        const int width = m_metrics.TextWidth(format.font, bullet) + m_metrics.TextWidth(format.font, u" ");
        m_bullet = SRichPiece{RECT{m_firstLeft, 0, m_firstLeft + width, 0}, bullet, format, true};
        // The text starts at the hanging indent or just past the bullet and its space, whichever
        // lies further right, but no further than the right edge.
        m_x = std::min(std::max(m_restLeft, m_firstLeft + width), m_right);
    }

    void Tab()
    {
        const int step = RichTwipsToPixels(CRichTextLayout::kTabTwips);
        // The next multiple of the tab step past m_x: with origin 2, step 48 and m_x at 60, (58 /
        // 48 + 1) · 48 + 2 = 98.
        int stop = m_tabOrigin + ((m_x - m_tabOrigin) / step + 1) * step;
        // A hanging indent ahead of the pen is an extra stop, taken when it is nearer than the
        // next regular one.
        if (m_restLeft > m_x)
            stop = std::min(stop, m_restLeft);
        // A tab passing the right edge ends a line with content and is dropped, so the next line
        // starts at the rest indent. On an empty line it is kept, even past the edge.
        if (stop > m_right && HasContent()) {
            FinishLine();
            return;
        }
        m_x = stop;
        // A blank marker with empty text: it holds the new pen position, FinishLine trims it at a
        // line's end, and Place never appends to it.
        m_items.push_back(SItem{0, {}, m_x, true});
    }

    void Word(const std::vector<SRichAtom>& atoms, std::size_t begin, std::size_t end)
    {
        int width = 0;
        for (std::size_t at = begin; at < end; ++at)
            width += Width(atoms[at].run, atoms[at].text);
        // A word that does not fit moves to a fresh line first, unless the line has nothing
        // visible, and is placed whole if it fits there.
        if (m_x + width > m_right && HasContent())
            FinishLine();
        if (m_x + width <= m_right) {
            for (std::size_t at = begin; at < end; ++at)
                Place(atoms[at].run, atoms[at].text, false);
            return;
        }
        // Wider than a whole line: broken between characters.
        for (std::size_t at = begin; at < end; ++at)
            for (std::size_t c = 0; c < atoms[at].text.size(); ++c) {
                const std::u16string_view character = atoms[at].text.substr(c, 1);
                // On a fresh line a character is placed even when it alone is too wide, so each
                // line takes at least one character.
                if (m_x + Width(atoms[at].run, character) > m_right && HasContent())
                    FinishLine();
                Place(atoms[at].run, character, false);
            }
    }

    void Place(std::size_t run, std::u16string_view text, bool blank)
    {
        // A stretch of spaces is blank even when the caller passes false.
        blank = blank || text.find_first_not_of(u' ') == std::u16string_view::npos;
        // Text of the same run merges into the previous item unless that item is a tab marker; the
        // item stays blank only while all its text is.
        if (!m_items.empty() && m_items.back().run == run && !m_items.back().text.empty()) {
            m_items.back().text += text;
            m_items.back().blank = m_items.back().blank && blank;
        } else {
            m_items.push_back(SItem{run, std::u16string(text), m_x, blank});
        }
        m_x += Width(run, text);
    }

    void FinishLine()
    {
        // Trailing blanks neither show nor count for the alignment, so whole blank items go and
        // the last item loses its trailing spaces.
        while (!m_items.empty() && m_items.back().blank)
            m_items.pop_back();
        if (!m_items.empty()) {
            std::u16string& last = m_items.back().text;
            last.erase(last.find_last_not_of(u' ') + 1);
        }
        int ascent = 0;
        int descent = 0;
        // Each format widens the line: above the base line its ascent plus its raise, below it its
        // height less that ascent and raise. A format raised 3 pixels with ascent 10 and height 13
        // needs 13 above and 0 below.
        const auto measure = [&](const SRichCharFormat& format) {
            const int raise = RichTwipsToPixels(format.offset);
            const int fontAscent = m_metrics.Ascent(format.font);
            ascent = std::max(ascent, fontAscent + raise);
            descent = std::max(descent, m_metrics.LineHeight(format.font) - fontAscent - raise);
        };
        // A line with no items and no bullet still gets a height, from the first run's format or
        // `emptyLine`.
        if (m_items.empty() && !m_bullet)
            measure(m_paragraph.runs.empty() ? m_emptyLine : FormatOf(0));
        for (const SItem& item : m_items)
            measure(FormatOf(item.run));
        if (m_bullet)
            measure(m_bullet->format);

        const int shift = AlignmentShift();
        const int top = m_layout.height;
        const auto place = [&](SRichPiece piece, int x) {
            const int height = m_metrics.LineHeight(piece.format.font);
            // Puts each piece's base line on the line's: with a line ascent of 12, a piece of
            // ascent 10 and no offset, its top lies 2 pixels below the line's.
            const int pieceTop =
                top + ascent - m_metrics.Ascent(piece.format.font) - RichTwipsToPixels(piece.format.offset);
            const int width = m_metrics.TextWidth(piece.format.font, piece.text);
            piece.box = RECT{x, pieceTop, x + width, pieceTop + height};
            m_layout.pieces.push_back(std::move(piece));
        };
        // The bullet stays at the first line's indent; only the text items take the alignment
        // shift.
        if (m_bullet) {
            SRichPiece bullet = std::move(*m_bullet);
            m_bullet.reset();
            place(std::move(bullet), m_firstLeft);
        }
        // Tab markers have no text and add no piece.
        for (SItem& item : m_items)
            if (!item.text.empty())
                place(SRichPiece{RECT{}, std::move(item.text), FormatOf(item.run), false}, item.x + shift);
        m_layout.height = top + ascent + descent;
        m_items.clear();
        // The following lines of the paragraph start at the rest indent.
        m_x = m_restLeft;
    }

    int AlignmentShift() const
    {
        if (m_items.empty())
            return 0;
        // Measured after the trailing blanks are trimmed: with the right edge at 200 and the last
        // item ending at 150, right alignment shifts by 50 and centring by 25, halves rounding
        // down.
        const SItem& last = m_items.back();
        const int contentRight = last.x + Width(last.run, last.text);
        const int free = std::max(0, m_right - contentRight);
        switch (m_paragraph.format.alignment) {
        case kRichAlignRight:
            return free;
        case kRichAlignCenter:
            return free / 2;
        default:
            return 0;
        }
    }

    const SRichParagraph& m_paragraph;
    const SRichCharFormat& m_emptyLine;
    ITextMetrics& m_metrics;
    SRichLayout& m_layout;
    int m_firstLeft = 0;
    int m_restLeft = 0;
    int m_right = 0;
    int m_tabOrigin = 0;
    int m_x = 0;
    std::vector<SItem> m_items;
    std::optional<SRichPiece> m_bullet;
};

} // namespace

SRichLayout CRichTextLayout::Lay(const CRichTextDocument& document, int width, const SRichCharFormat& emptyLine,
                                 ITextMetrics& metrics)
{
    SRichLayout layout;
    // The top margin comes before the first line; each builder adds its lines below the height so
    // far.
    layout.height = kMargin;
    // Most runs make one piece, and so does a bullet.
    std::size_t pieces = 0;
    for (const SRichParagraph& paragraph : document.Paragraphs())
        pieces += paragraph.runs.size() + (paragraph.format.bullet ? 1 : 0);
    // Only an estimate: line breaks can cut a run into more pieces.
    layout.pieces.reserve(pieces);
    for (const SRichParagraph& paragraph : document.Paragraphs())
        CRichLineBuilder(paragraph, width, emptyLine, metrics, layout).Build();
    // The bottom margin closes the height.
    layout.height += kMargin;
    return layout;
}

} // namespace plat
