#pragma once
// Writes a rich-text document as RTF that CRtfReader reads back to the same
// document: a header with the font and colour tables (the colours after an
// empty "auto" entry), then each paragraph as \pard with its alignment,
// indents and bullet, and each run as \plain with its font, size, styles,
// offset and colour. A size goes as \fs in half points, and one between
// half points also in CRtfReader's exact form, so that it reads back as it
// was (other readers take the nearest half point). Characters outside ASCII
// go as \'hh when Windows-1252 has them and as \uN otherwise.
#include "platform/ui/richtext/RichTextDocument.h"

#include <string>

namespace plat {

class CRtfWriter {
public:
    static std::u16string Write(const CRichTextDocument& document);
};

} // namespace plat
