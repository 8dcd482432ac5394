/*
 * Looks up bound reply items by position: Find's cursor first, else a binary search over the
 * ascending positions, after which the cursor is set past the hit.
 */
#include "core/model/DDStoreBoundItems.h"

#include <algorithm>

CDDStoreBoundItems::SItem* CDDStoreBoundItems::FindAnew(std::int32_t position)
{
    SItem* found = nullptr;
    if (m_next > 0 && m_items[m_next - 1].position == position) {
        // Asked again for the item found last.
        found = &m_items[m_next - 1];
    } else {
        const auto at = std::lower_bound(m_items.begin(), m_items.end(), position,
                                         [](const SItem& item, std::int32_t wanted) { return item.position < wanted; });
        if (at == m_items.end() || at->position != position)
            return nullptr;
        m_next = static_cast<std::size_t>(at - m_items.begin()) + 1;
        found = &*at;
    }
    return found->bound ? found : nullptr;
}

void CDDStoreBoundItems::Unbind(std::int32_t position)
{
    // Find skips unbound items, so unbinding twice lowers the count only once.
    if (SItem* item = Find(position)) {
        item->bound = false;
        --m_boundCount;
    }
}
