/*
 * Stores the document as paragraphs of format runs and maps flat text positions, in which each
 * paragraph break counts two characters, to a paragraph and an offset within it. Locate turns a
 * position into that place, and SplitAt cuts a run so that an edit boundary falls between runs.
 * Erase and Insert then move whole runs between paragraphs, and Normalize merges what they left
 * behind. Replace chains Clamp, Erase, Locate and Insert, and the format queries and changes walk
 * the same run lengths, so positions agree with Text() and Length().
 */
#include "platform/ui/richtext/RichTextDocument.h"

#include <algorithm>

namespace plat {

namespace {

// A paragraph break as counted in positions and lengths: the CR LF that Text() puts between
// paragraphs.
constexpr int kBreakLength = 2;

// `text` cut at its CR LF, lone CR and lone LF breaks.
std::vector<std::u16string_view> RichLinesOf(std::u16string_view text)
{
    // There is one line more than there are breaks, so u"a\r\nb\rc" gives "a", "b" and "c". A text
    // ending in a break ends with an empty line, and empty text gives one empty line. The views
    // point into `text`.
    std::vector<std::u16string_view> lines;
    std::size_t from = 0;
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (text[at] != u'\r' && text[at] != u'\n')
            continue;
        lines.push_back(text.substr(from, at - from));
        // A CR directly followed by LF is one break, so the LF is stepped over instead of making
        // an empty line.
        if (text[at] == u'\r' && at + 1 < text.size() && text[at + 1] == u'\n')
            ++at;
        from = at + 1;
    }
    lines.push_back(text.substr(from));
    return lines;
}

} // namespace

int SRichParagraph::Length() const
{
    // Characters only; the breaks between paragraphs are counted by the document.
    int length = 0;
    for (const SRichRun& run : runs)
        length += static_cast<int>(run.text.size());
    return length;
}

// Starting with one paragraph keeps the list non-empty, which back(), Locate and Length's count of
// breaks rely on.
CRichTextDocument::CRichTextDocument() : m_paragraphs(1) { }

std::u16string CRichTextDocument::Text() const
{
    std::u16string text;
    for (std::size_t index = 0; index < m_paragraphs.size(); ++index) {
        if (index > 0)
            text += u"\r\n";
        for (const SRichRun& run : m_paragraphs[index].runs)
            text += run.text;
    }
    return text;
}

int CRichTextDocument::Length() const
{
    // n paragraphs have n − 1 breaks: paragraphs of 4, 0 and 2 characters give 2·2 + 6 = 10, the
    // size of Text().
    int length = kBreakLength * static_cast<int>(m_paragraphs.size() - 1);
    for (const SRichParagraph& paragraph : m_paragraphs)
        length += paragraph.Length();
    return length;
}

void CRichTextDocument::Append(std::u16string_view text, const SRichCharFormat& format)
{
    // Empty text would add an empty run, which the document never holds.
    if (text.empty())
        return;
    // Appends only to the last paragraph, extending its last run when the format is equal, so the
    // runs stay merged while a reader builds the document.
    auto& runs = m_paragraphs.back().runs;
    if (!runs.empty() && runs.back().format == format)
        runs.back().text += text;
    else
        runs.push_back(SRichRun{std::u16string(text), format});
}

void CRichTextDocument::AppendParagraph(const SRichParaFormat& format)
{
    // The new paragraph starts empty; the following Append calls fill it.
    m_paragraphs.push_back(SRichParagraph{format, {}});
}

CRichTextDocument::SPlace CRichTextDocument::Locate(int position) const
{
    // A position at a paragraph's end stays in that paragraph. One between its CR and LF goes to
    // the next paragraph at offset 0, and anything past the end goes to the last paragraph's end.
    // With "ab" and "cd": 2 → (0, 2), 3 → (1, 0), 4 → (1, 0), 9 → (1, 2).
    int start = 0;
    for (std::size_t index = 0; index < m_paragraphs.size(); ++index) {
        const int end = start + m_paragraphs[index].Length();
        if (position <= end || index + 1 == m_paragraphs.size())
            return SPlace{index, std::clamp(position - start, 0, end - start)};
        start = end + kBreakLength;
    }
    return SPlace{};
}

int CRichTextDocument::Clamp(int position) const
{
    position = std::clamp(position, 0, Length());
    int start = 0;
    for (const SRichParagraph& paragraph : m_paragraphs) {
        const int end = start + paragraph.Length();
        if (position <= end)
            return position;
        // A position one past a paragraph's end lies between its CR and LF and moves back before
        // the CR: with "ab" and "cd", 3 becomes 2 while 4 stays.
        if (position < end + kBreakLength)
            return end;
        start = end + kBreakLength;
    }
    return position;
}

std::size_t CRichTextDocument::SplitAt(SRichParagraph& paragraph, int offset)
{
    // An offset at a run boundary returns that run unsplit. One inside a run cuts it into two with
    // the same format: "hello" at 2 becomes "he" and "llo", and the index of "llo" comes back. An
    // offset at or past the end returns runs.size(), usable as an end index. The halves are equal
    // neighbours, so callers merge afterwards with Normalize.
    int start = 0;
    for (std::size_t index = 0; index < paragraph.runs.size(); ++index) {
        const int length = static_cast<int>(paragraph.runs[index].text.size());
        if (offset == start)
            return index;
        if (offset < start + length) {
            SRichRun tail{paragraph.runs[index].text.substr(static_cast<std::size_t>(offset - start)),
                          paragraph.runs[index].format};
            paragraph.runs[index].text.resize(static_cast<std::size_t>(offset - start));
            paragraph.runs.insert(paragraph.runs.begin() + static_cast<std::ptrdiff_t>(index) + 1, std::move(tail));
            return index + 1;
        }
        start += length;
    }
    return paragraph.runs.size();
}

void CRichTextDocument::Normalize(SRichParagraph& paragraph)
{
    // Rebuilds the run list, dropping empty runs and merging each run into the previous one when
    // their formats are equal.
    std::vector<SRichRun> runs;
    for (SRichRun& run : paragraph.runs) {
        if (run.text.empty())
            continue;
        if (!runs.empty() && runs.back().format == run.format)
            runs.back().text += run.text;
        else
            runs.push_back(std::move(run));
    }
    paragraph.runs = std::move(runs);
}

void CRichTextDocument::Erase(int start, int end)
{
    // An empty or reversed range leaves the document as it is.
    if (start >= end)
        return;
    const SPlace from = Locate(start);
    const SPlace to = Locate(end);
    SRichParagraph& first = m_paragraphs[from.paragraph];
    if (from.paragraph == to.paragraph) {
        const std::size_t begin = SplitAt(first, from.offset);
        // SplitAt counts offsets in characters, so the run inserted by the first split does not
        // shift the second.
        const std::size_t last = SplitAt(first, to.offset);
        first.runs.erase(first.runs.begin() + static_cast<std::ptrdiff_t>(begin),
                         first.runs.begin() + static_cast<std::ptrdiff_t>(last));
    } else {
        SRichParagraph& final = m_paragraphs[to.paragraph];
        // Across paragraphs, the runs after `to.offset` in the last paragraph join the head of the
        // first one, and the paragraphs after the first up to the last are removed, so the joined
        // paragraph keeps the first one's format.
        const std::size_t kept = SplitAt(final, to.offset);
        first.runs.resize(SplitAt(first, from.offset));
        first.runs.insert(first.runs.end(),
                          std::make_move_iterator(final.runs.begin() + static_cast<std::ptrdiff_t>(kept)),
                          std::make_move_iterator(final.runs.end()));
        m_paragraphs.erase(m_paragraphs.begin() + static_cast<std::ptrdiff_t>(from.paragraph) + 1,
                           m_paragraphs.begin() + static_cast<std::ptrdiff_t>(to.paragraph) + 1);
    }
    // Only the first paragraph can still hold split pieces; the others were removed above.
    Normalize(m_paragraphs[from.paragraph]);
}

void CRichTextDocument::Insert(SPlace at, std::u16string_view text, const SRichCharFormat& format)
{
    const std::vector<std::u16string_view> lines = RichLinesOf(text);
    // Inserting "x\ny" into "abcd" at 2: "ab" gets "x", and a new paragraph holds "y" followed by
    // the tail "cd", in the broken paragraph's format.
    SRichParagraph& broken = m_paragraphs[at.paragraph];
    const std::size_t split = SplitAt(broken, at.offset);
    std::vector<SRichRun> tail(std::make_move_iterator(broken.runs.begin() + static_cast<std::ptrdiff_t>(split)),
                               std::make_move_iterator(broken.runs.end()));
    broken.runs.resize(split);
    // An empty first line adds an empty run here, which Normalize removes.
    broken.runs.push_back(SRichRun{std::u16string(lines.front()), format});
    const SRichParaFormat paraFormat = broken.format;
    std::vector<SRichParagraph> added;
    for (std::size_t line = 1; line < lines.size(); ++line)
        added.push_back(SRichParagraph{paraFormat, {SRichRun{std::u16string(lines[line]), format}}});
    SRichParagraph& last = added.empty() ? broken : added.back();
    last.runs.insert(last.runs.end(), std::make_move_iterator(tail.begin()), std::make_move_iterator(tail.end()));
    for (SRichParagraph& paragraph : added)
        Normalize(paragraph);
    // Normalized before the insert below, which may reallocate m_paragraphs and leave `broken` and
    // `last` dangling.
    Normalize(broken);
    m_paragraphs.insert(m_paragraphs.begin() + static_cast<std::ptrdiff_t>(at.paragraph) + 1,
                        std::make_move_iterator(added.begin()), std::make_move_iterator(added.end()));
}

int CRichTextDocument::Replace(int start, int length, std::u16string_view text, const SRichCharFormat& format)
{
    start = Clamp(start);
    // A negative length counts as zero, and both ends are clamped so that no edit starts or ends
    // inside a CR LF.
    const int end = Clamp(start + std::max(length, 0));
    Erase(start, end);
    const int before = Length();
    Insert(Locate(start), text, format);
    // The growth of Length() is the inserted text with its breaks. Replacing 2 characters at 1 in
    // "abcd" by "X\nY" gives "aX" and "Yd": length 6 against 2, so the answer is 1 + 4 = 5, just
    // after Y.
    return start + Length() - before;
}

SRichCharFormat CRichTextDocument::FormatAt(int position, const SRichCharFormat& fallback) const
{
    const SPlace place = Locate(Clamp(position));
    const SRichParagraph& paragraph = m_paragraphs[place.paragraph];
    // The first run ending at or after the offset holds the character before it, and offset 0
    // takes the first run, the one after. With runs "ab" and "cd", offsets 2 and 3 give the first
    // and the second format.
    int start = 0;
    for (const SRichRun& run : paragraph.runs) {
        start += static_cast<int>(run.text.size());
        if (place.offset <= start)
            return run.format;
    }
    // An empty paragraph takes the last run of the nearest earlier paragraph with text, else the
    // first run of the first paragraph that has any.
    for (std::size_t index = place.paragraph; index-- > 0;)
        if (!m_paragraphs[index].runs.empty())
            return m_paragraphs[index].runs.back().format;
    for (const SRichParagraph& later : m_paragraphs)
        if (!later.runs.empty())
            return later.runs.front().format;
    return fallback;
}

std::vector<SRichCharFormat> CRichTextDocument::CharFormatsIn(int start, int end) const
{
    std::vector<SRichCharFormat> formats;
    int paragraphStart = 0;
    // Positions are not clamped. Each run overlapping the half-open range adds its format, so an
    // empty range gives none and equal formats in different paragraphs appear once per run. Empty
    // paragraphs add nothing.
    for (const SRichParagraph& paragraph : m_paragraphs) {
        int runStart = paragraphStart;
        for (const SRichRun& run : paragraph.runs) {
            const int runEnd = runStart + static_cast<int>(run.text.size());
            if (runStart < end && start < runEnd)
                formats.push_back(run.format);
            runStart = runEnd;
        }
        paragraphStart = runStart + kBreakLength;
    }
    return formats;
}

std::vector<SRichParaFormat> CRichTextDocument::ParaFormatsIn(int start, int end) const
{
    std::vector<SRichParaFormat> formats;
    const SPlace from = Locate(Clamp(start));
    // A reversed or empty range takes just the paragraph at `start`, so the answer always has at
    // least one entry.
    const SPlace to = Locate(Clamp(std::max(start, end)));
    for (std::size_t index = from.paragraph; index <= to.paragraph; ++index)
        formats.push_back(m_paragraphs[index].format);
    return formats;
}

void CRichTextDocument::ChangeCharFormat(int start, int end, const std::function<void(SRichCharFormat&)>& change)
{
    start = Clamp(start);
    end = Clamp(end);
    if (start >= end)
        return;
    const SPlace from = Locate(start);
    const SPlace to = Locate(end);
    for (std::size_t index = from.paragraph; index <= to.paragraph; ++index) {
        SRichParagraph& paragraph = m_paragraphs[index];
        // Paragraphs between the first and the last change whole. The last stops at `to.offset`,
        // which is 0 when the range ends right after a break, so that paragraph keeps its runs.
        const int last = index == to.paragraph ? to.offset : paragraph.Length();
        const std::size_t begin = SplitAt(paragraph, index == from.paragraph ? from.offset : 0);
        const std::size_t stop = SplitAt(paragraph, last);
        for (std::size_t run = begin; run < stop; ++run)
            change(paragraph.runs[run].format);
        // Changed runs may now equal their neighbours; merging each paragraph keeps the runs
        // normal.
        Normalize(paragraph);
    }
}

void CRichTextDocument::ChangeParaFormat(int start, int end, const std::function<void(SRichParaFormat&)>& change)
{
    // A caret with start equal to end still changes the paragraph it is in, and a reversed range
    // is read from `start` alone.
    const SPlace from = Locate(Clamp(start));
    const SPlace to = Locate(Clamp(std::max(start, end)));
    for (std::size_t index = from.paragraph; index <= to.paragraph; ++index)
        change(m_paragraphs[index].format);
}

} // namespace plat
