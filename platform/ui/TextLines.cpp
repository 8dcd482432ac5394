/*
 * Splits text at CR LF, wraps a paragraph at spaces and shortens a line with an ellipsis. None of
 * these measure text themselves: each asks the caller's `fits` test.
 */
#include "platform/ui/TextLines.h"

#include <algorithm>

namespace plat {

std::vector<std::u16string> SplitAtLineBreaks(std::u16string_view text)
{
    std::vector<std::u16string> lines;
    std::size_t start = 0;
    // A lone CR or LF stays inside a part, and a trailing CR LF adds an empty last part. For
    // example, "a\r\nb\r\n" gives "a", "b" and "".
    for (std::size_t end; (end = text.find(u"\r\n", start)) != std::u16string_view::npos; start = end + 2)
        lines.emplace_back(text.substr(start, end - start));
    lines.emplace_back(text.substr(start));
    return lines;
}

std::vector<std::u16string> WrapAtSpaces(std::u16string_view paragraph,
                                         const std::function<bool(std::u16string_view line)>& fits)
{
    std::vector<std::u16string> lines;
    std::u16string line;
    // Looping up to size inclusive makes an empty paragraph give one empty line. Two blanks in a
    // row give an empty word, which is kept as a double blank.
    for (std::size_t start = 0; start <= paragraph.size();) {
        const std::size_t space = std::min(paragraph.find(u' ', start), paragraph.size());
        std::u16string word(paragraph.substr(start, space - start));
        std::u16string joined = line.empty() ? word : line + u" " + word;
        // The first word on a line is never tested, so it stays there even when it is too wide.
        // Example with lines of up to 5 characters: "ab cd ef" gives "ab cd" and "ef".
        if (!line.empty() && !fits(joined)) {
            lines.push_back(std::move(line));
            line = std::move(word);
        } else {
            line = std::move(joined);
        }
        start = space + 1;
    }
    lines.push_back(std::move(line));
    return lines;
}

std::u16string EndEllipsis(std::u16string_view line, const std::function<bool(std::u16string_view line)>& fits)
{
    if (fits(line))
        return std::u16string(line);
    // Texts grow wider with every character: the longest beginning that fits is found by halving.
    std::size_t low = 0;
    std::size_t high = line.size();
    const auto shortened = [line](std::size_t length) {
        std::u16string_view kept = line.substr(0, length);
        while (!kept.empty() && kept.back() == u' ')
            kept.remove_suffix(1);
        return std::u16string(kept) + u"\u2026";
    };
    while (low < high) {
        // Rounding the middle up lets low advance when high is low + 1, so the search always ends.
        const std::size_t middle = (low + high + 1) / 2;
        if (fits(shortened(middle)))
            low = middle;
        else
            high = middle - 1;
    }
    return shortened(low);
}

} // namespace plat
