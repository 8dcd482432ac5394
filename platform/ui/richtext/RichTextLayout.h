#pragma once
// Lays a rich-text document out in a box of a given width through the text
// metrics: paragraphs one under the other, lines broken at blanks (a word
// wider than the line at characters), the first line at the paragraph's
// indent and the following ones at indent + hanging, right indents, tabs
// every half inch (the first one at the hanging indent when that lies
// ahead), the bullet at the first line's indent with the text at the
// hanging indent or just after the bullet, alignment, and character
// offsets above or below the base line. Each piece is the part of one run
// on one line: the box paints one text run per piece.
#include "platform/ui/TextMetrics.h"
#include "platform/ui/richtext/RichTextDocument.h"

#include <string>
#include <vector>

namespace plat {

struct SRichPiece {
    // Where the text is drawn: its left top corner, its advance and its line height.
    RECT box;
    std::u16string text;
    SRichCharFormat format;
    bool bullet = false;
};

struct SRichLayout {
    std::vector<SRichPiece> pieces;
    // From the top of the box to the bottom of the last line, margins included.
    int height = 0;
};

class CRichTextLayout {
public:
    // Pixels kept free on every side of the box.
    static constexpr int kMargin = 2;
    static constexpr int kTabTwips = 720;
    static constexpr char16_t kBullet = u'\u2022';

    // An empty paragraph is a line of `emptyLine`'s font.
    static SRichLayout Lay(const CRichTextDocument& document, int width, const SRichCharFormat& emptyLine,
                           ITextMetrics& metrics);
};

} // namespace plat
