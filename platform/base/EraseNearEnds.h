#pragma once
// Takes an element that matches out of a vector, or a list like it (one
// only), looking from both ends at once. Lists of children or windows lose
// their members in the order they came or in the reverse: each goes in a
// few steps, instead of a walk over all the others, which made closing a
// page of rows grow with the square of their count.
#include <cstddef>

namespace plat {

template <typename List, typename Match>
bool EraseNearEnds(List& items, Match matches)
{
    std::size_t front = 0;
    std::size_t back = items.size();
    while (front < back) {
        if (matches(items[front])) {
            items.erase(items.begin() + static_cast<std::ptrdiff_t>(front));
            return true;
        }
        --back;
        if (back > front && matches(items[back])) {
            items.erase(items.begin() + static_cast<std::ptrdiff_t>(back));
            return true;
        }
        ++front;
    }
    return false;
}

} // namespace plat
