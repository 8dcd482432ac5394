/*
 * Turns UTF-16 texts into UTF-8 lines for a terminal. TerminalLines splits at CR LF, CR or LF and
 * replaces each remaining control character with "?". TerminalLine joins those lines with "; ".
 */
#include "frame/TerminalText.h"

#include "platform/base/CodePage.h"

#include <unistd.h>

namespace {

bool IsControl(char16_t c)
{
    // Covers C0 (tab included), DEL and C1.
    return c < 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0);
}

std::string Safe(std::u16string_view line)
{
    std::u16string safe(line);
    for (char16_t& c : safe)
        if (IsControl(c))
            c = u'?';
    return plat::Utf16ToUtf8(safe);
}

} // namespace

std::vector<std::string> TerminalLines(std::u16string_view text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t position = 0; position < text.size(); ++position) {
        if (text[position] != u'\r' && text[position] != u'\n')
            continue;
        lines.push_back(Safe(text.substr(start, position - start)));
        // CR LF counts as a single break. "a\r\n\nb" gives "a", "", "b", and "a\n" gives "a" and
        // "".
        if (text[position] == u'\r' && position + 1 < text.size() && text[position + 1] == u'\n')
            ++position;
        start = position + 1;
    }
    lines.push_back(Safe(text.substr(start)));
    return lines;
}

std::string TerminalLine(std::u16string_view text)
{
    const std::size_t end = text.find_last_not_of(u" \t\r\n");
    std::string joined;
    bool first = true;
    // Trailing blanks and breaks are cut first, so "x\r\n" gives "x" and not "x; ". An all-blank
    // text gives "".
    for (const std::string& line : TerminalLines(text.substr(0, end == std::u16string_view::npos ? 0 : end + 1))) {
        joined += first ? line : "; " + line;
        first = false;
    }
    return joined;
}

bool IsTerminal(int fileDescriptor)
{
    return ::isatty(fileDescriptor) == 1;
}
