#pragma once
// Text broken into the lines it is drawn in: at its CR LF pairs, and at
// spaces where a line would be wider than the room. Labels and multi-line
// text boxes break their text this way; a line that may not break ends in
// an ellipsis where the room ends.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace plat {

// The parts of a text between its CR LF pairs (one part for a text without any).
std::vector<std::u16string> SplitAtLineBreaks(std::u16string_view text);

// The paragraph broken at spaces into lines that `fits` accepts: each line
// takes words while the words joined with single blanks still fit. A word
// that alone is too wide stays on a line of its own.
std::vector<std::u16string> WrapAtSpaces(std::u16string_view paragraph,
                                         const std::function<bool(std::u16string_view line)>& fits);

// The line as it fits: the whole line when `fits` accepts it, else its
// longest beginning (trailing blanks dropped) followed by "\u2026" that
// fits, down to the ellipsis alone.
std::u16string EndEllipsis(std::u16string_view line, const std::function<bool(std::u16string_view line)>& fits);

} // namespace plat
