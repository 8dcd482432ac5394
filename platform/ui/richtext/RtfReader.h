#pragma once
// Reads the RTF subset the rich-text box writes, and what outside template
// files commonly hold of it: groups, the font and colour tables, \b \i \ul
// \strike \fs \up \dn \cf \f \plain, \pard \ql \qr \qc \li \fi \ri,
// bullets (\pn with \pnlvlblt), \par \line \tab, \'hh (Windows-1252), \uN
// with \ucN, and the escaped \\ \{ \}. The words for typographic quotes,
// dashes, the bullet and the wide spaces give their characters, \~ a
// non-breaking space and \_ a non-breaking hyphen; \cell is a tab, and \row,
// \page and \sect end a paragraph. The bytes after \binN are data and are
// passed over. Unknown control words are skipped, and so are unknown
// destinations ({\*\…}, up to the end of their group) and the known ones
// that hold no text (style sheet, information, pictures, headers, footers,
// …). RTF comes from outside: malformed input reads as far as it goes,
// groups nested deeper than kMaxDepth end the reading, and nothing it holds
// is an error.
#include "platform/ui/richtext/RichTextDocument.h"

#include <string_view>

namespace plat {

class CRtfReader {
public:
    static constexpr int kMaxDepth = 100;
    // \up and \dn count half points.
    static constexpr int kTwipsPerHalfPoint = 10;
    // {\*\fsexact 8.25}: a size between half points, as the writer had it.
    // It stands after the \fs it refines (HalfPoints of it); other readers
    // skip it and keep the \fs.
    static constexpr std::u16string_view kExactSizeWord = u"fsexact";

    // The \fs of a size: the nearest half point, within the document's bounds.
    static int HalfPoints(float pointSize);

    // Whether `text` is RTF (starts with "{\rtf"); other text is plain.
    static bool IsRtf(std::u16string_view text);
    // The document `rtf` describes. Text before any font or colour is set
    // takes the face and colour of `plain` in 12 points, as RTF defines.
    static CRichTextDocument Read(std::u16string_view rtf, const SRichCharFormat& plain);
};

} // namespace plat
