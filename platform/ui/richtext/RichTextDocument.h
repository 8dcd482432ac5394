#pragma once
// The content of a rich-text box: paragraphs (alignment, indents in twips,
// bullet) holding runs of text in one character format (a font as given,
// a character offset in twips, a colour). Text positions count a paragraph
// break as the two characters CR LF, so that a position and the plain text
// agree; runs never hold CR or LF. Edits keep the runs normal: no empty
// runs, no two neighbours with the same format.
#include "platform/ui/FontSpec.h"
#include "platform/ui/WindowTypes.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace plat {

// The largest font size, and the largest indent or character offset either
// way, that a document holds (sums of them stay in range).
constexpr float kRichMaxPointSize = 1638;
constexpr int kRichMaxTwips = 31680;

// Paragraph alignments.
constexpr int kRichAlignLeft = 0;
constexpr int kRichAlignRight = 1;
constexpr int kRichAlignCenter = 2;

struct SRichCharFormat {
    CFontSpec font;
    // Twips above (positive) or below (negative) the base line.
    int offset = 0;
    COLORREF color = 0;

    friend bool operator==(const SRichCharFormat&, const SRichCharFormat&) = default;
};

struct SRichParaFormat {
    int alignment = kRichAlignLeft;
    // Twips: the first line's left indent, where the following lines start
    // relative to it, and the right indent.
    int indent = 0;
    int hanging = 0;
    int rightIndent = 0;
    bool bullet = false;

    friend bool operator==(const SRichParaFormat&, const SRichParaFormat&) = default;
};

struct SRichRun {
    std::u16string text;
    SRichCharFormat format;

    friend bool operator==(const SRichRun&, const SRichRun&) = default;
};

struct SRichParagraph {
    SRichParaFormat format;
    std::vector<SRichRun> runs;

    int Length() const;
    friend bool operator==(const SRichParagraph&, const SRichParagraph&) = default;
};

class CRichTextDocument {
public:
    // One empty paragraph.
    CRichTextDocument();

    const std::vector<SRichParagraph>& Paragraphs() const { return m_paragraphs; }
    std::u16string Text() const;
    int Length() const;

    // Building front to back (the RTF reader): text without breaks in
    // `format`, and a break that starts a paragraph in `format`.
    void Append(std::u16string_view text, const SRichCharFormat& format);
    void AppendParagraph(const SRichParaFormat& format);
    // The format of the last paragraph (the one Append adds to).
    SRichParaFormat& LastParagraphFormat() { return m_paragraphs.back().format; }

    // A position inside 0 … Length(), moved off the middle of a CR LF.
    int Clamp(int position) const;
    // Replaces the characters from `start` (`length` of them) by `text` in
    // `format`; CR LF, a lone CR and a lone LF each break the paragraph, and
    // the new paragraphs take the format of the one broken. Answers the
    // position after the inserted text.
    int Replace(int start, int length, std::u16string_view text, const SRichCharFormat& format);

    // The format text typed at `position` takes: that of the character
    // before it in its paragraph, else the one after it, else the one
    // before the paragraph; `fallback` in an empty document.
    SRichCharFormat FormatAt(int position, const SRichCharFormat& fallback) const;
    // The formats of the characters from `start` to `end`, one per run touched.
    std::vector<SRichCharFormat> CharFormatsIn(int start, int end) const;
    // The formats of the paragraphs that hold `start` to `end`.
    std::vector<SRichParaFormat> ParaFormatsIn(int start, int end) const;
    void ChangeCharFormat(int start, int end, const std::function<void(SRichCharFormat&)>& change);
    void ChangeParaFormat(int start, int end, const std::function<void(SRichParaFormat&)>& change);

    friend bool operator==(const CRichTextDocument&, const CRichTextDocument&) = default;

private:
    struct SPlace {
        std::size_t paragraph = 0;
        int offset = 0;
    };
    SPlace Locate(int position) const;
    // Splits the run at `offset` of the paragraph; the index of the run that starts there.
    static std::size_t SplitAt(SRichParagraph& paragraph, int offset);
    static void Normalize(SRichParagraph& paragraph);
    void Erase(int start, int end);
    void Insert(SPlace at, std::u16string_view text, const SRichCharFormat& format);

    std::vector<SRichParagraph> m_paragraphs;
};

} // namespace plat
