/*
 * Converts core text from Windows-1252 to UTF-8, cuts its trailing blanks, then joins its lines
 * into one console line. The trim runs before the join, so a final line break leaves no trailing
 * "; ".
 */
#include "frame/ConsoleText.h"

#include "platform/base/CodePage.h"

#include <string_view>

namespace {

std::string_view WithoutTrailingSpace(std::string_view text)
{
    const std::size_t end = text.find_last_not_of(" \t\r\n");
    // Empty or all-blank text gives npos, so the result is empty.
    return text.substr(0, end == std::string_view::npos ? 0 : end + 1);
}

std::string JoinLines(std::string_view text)
{
    std::string joined;
    for (const char c : text) {
        if (c == '\r')
            continue;
        if (c == '\n')
            joined += "; ";
        else
            joined += c;
    }
    return joined;
}

} // namespace

std::string ConsoleText(const CStrPP& text)
{
    const std::string_view bytes(text.ptr(), static_cast<std::size_t>(text.Length()));
    return JoinLines(WithoutTrailingSpace(plat::Cp1252ToUtf8(bytes)));
}
