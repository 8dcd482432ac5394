/*
 * Holds the shared counter behind CVBCollection's drawn keys and its positional reads, which look
 * up the insertion-order table by index.
 */
#include "core/model/VBCollection.h"

std::atomic<std::int32_t> CVBCollection_makeKey::mCounter{0};

// Past the largest int32 the counter wraps to the smallest one.
std::int32_t CVBCollection_makeKey::make_key(const CDDCommonVariant&)
{
    return mCounter.fetch_add(1, std::memory_order_relaxed);
}

CDDCommonVariant* CVBCollection::getItemAt(std::int32_t position)
{
    // Negative positions stop before the size_t cast; a position with no entry gives null.
    auto* entry = position < 0 ? nullptr : getTable().EntryAt(static_cast<std::size_t>(position));
    return entry ? entry->second.get() : nullptr;
}

const CDDCommonVariant* CVBCollection::getcItemAt(std::int32_t position) const
{
    const auto* entry = position < 0 ? nullptr : getcTable().EntryAt(static_cast<std::size_t>(position));
    return entry ? entry->second.get() : nullptr;
}
