#include "platform/ui/TextLines.h"

#include <algorithm>

namespace plat {

std::vector<std::u16string> SplitAtLineBreaks(std::u16string_view text)
{
    std::vector<std::u16string> lines;
    std::size_t start = 0;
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
    for (std::size_t start = 0; start <= paragraph.size();) {
        const std::size_t space = std::min(paragraph.find(u' ', start), paragraph.size());
        std::u16string word(paragraph.substr(start, space - start));
        std::u16string joined = line.empty() ? word : line + u" " + word;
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

} // namespace plat
