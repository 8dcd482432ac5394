#pragma once
// Reads the RTF subset the rich-text box writes, and what outside template
// files commonly hold of it: groups, the font and colour tables, \b \i \ul
// \strike \fs \up \dn \cf \f \plain, \pard \ql \qr \qc \li \fi \ri,
// bullets (\pn with \pnlvlblt), \par \line \tab, \'hh (Windows-1252), \uN
// with \ucN, and the escaped \\ \{ \}. Unknown control words are skipped,
// and so are unknown destinations ({\*\…}) and the known ones that hold no
// text (style sheet, information, pictures, headers, footers, …). RTF comes
// from outside: malformed input reads as far as it goes, groups nested
// deeper than kMaxDepth end the reading, and nothing it holds is an error.
#include "platform/ui/richtext/RichTextDocument.h"

#include <string_view>

namespace plat {

class CRtfReader {
public:
    static constexpr int kMaxDepth = 100;
    // \up and \dn count half points.
    static constexpr int kTwipsPerHalfPoint = 10;

    // Whether `text` is RTF (starts with "{\rtf"); other text is plain.
    static bool IsRtf(std::u16string_view text);
    // The document `rtf` describes. Text before any font or colour is set
    // takes the face and colour of `plain` in 12 points, as RTF defines.
    static CRichTextDocument Read(std::u16string_view rtf, const SRichCharFormat& plain);
};

} // namespace plat
