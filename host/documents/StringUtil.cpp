/*
 * Replacement picks one of two strategies by comparing the lengths of the search text and its
 * replacement. TrimBlanks returns a view into the caller's text, which is valid only while that
 * text lives. NextToken consumes its text in place, so repeated calls walk a list token by token.
 */
#include "host/documents/StringUtil.h"

namespace {

std::u16string ReplaceInOnePass(std::u16string_view text, std::u16string_view search,
                                std::u16string_view replacement)
{
    std::u16string result;
    std::size_t start = 0;
    // The search resumes after each replacement, so inserted text is never searched again: "aaaa"
    // with "aa" replaced by "aaa" gives "aaaaaa".
    for (std::size_t found = text.find(search); found != std::u16string_view::npos;
         found = text.find(search, start)) {
        result.append(text.substr(start, found - start)).append(replacement);
        start = found + search.size();
    }
    result.append(text.substr(start));
    return result;
}

// Every replacement shortens the text, so this ends. Before the last
// replacement there was no occurrence, so the next one begins at the
// earliest where it can reach into the replaced part.
std::u16string ReplaceUntilNoneIsLeft(std::u16string_view text, std::u16string_view search,
                                      std::u16string_view replacement)
{
    std::u16string result(text);
    for (std::size_t found = result.find(search); found != std::u16string::npos;) {
        result.replace(found, search.size(), replacement);
        // With "ab" replaced by "" in "aabb", the match at 1 leaves "ab", and the search restarts
        // at 0 (because 1 < 2), so the result is "".
        found = result.find(search, found >= search.size() ? found - search.size() + 1 : 0);
    }
    return result;
}

} // namespace

std::u16string STRING_UTIL_ReplaceAll(std::u16string_view text, std::u16string_view search,
                                      std::u16string_view replacement)
{
    // An empty search text would match at every position.
    if (search.empty())
        return std::u16string(text);
    if (replacement.size() < search.size())
        return ReplaceUntilNoneIsLeft(text, search, replacement);
    return ReplaceInOnePass(text, search, replacement);
}

std::u16string_view STRING_UTIL_TrimBlanks(std::u16string_view text)
{
    const std::size_t first = text.find_first_not_of(u' ');
    if (first == std::u16string_view::npos)
        return {};
    // For "  ab  " first is 2 and the last non-blank is 3, so the length is 2 and the result is
    // "ab".
    return text.substr(first, text.find_last_not_of(u' ') - first + 1);
}

std::u16string STRING_UTIL_NextToken(std::u16string& text, std::u16string_view separator,
                                     std::u16string* foundSeparator, bool trimResult)
{
    const std::size_t position = text.find(separator);
    std::u16string token;
    if (position == std::u16string::npos) {
        token = std::move(text);
        // The moved-from string is cleared, so it is certain to be empty.
        text.clear();
    } else {
        token = text.substr(0, position);
        // The separator is removed together with the token.
        text.erase(0, position + separator.size());
    }
    if (foundSeparator)
        *foundSeparator = position == std::u16string::npos ? std::u16string() : std::u16string(separator);
    if (trimResult)
        token = std::u16string(STRING_UTIL_TrimBlanks(token));
    return token;
}
