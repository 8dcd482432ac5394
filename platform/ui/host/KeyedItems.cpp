/*
 * Keeps a collection's keys in item order, each with a permanent id. Every lookup is a linear scan
 * of the vector. Position decides between key and index by the variant's type. Insert checks both
 * the position and the key's uniqueness before changing anything. Ids come from a counter that
 * Erase and Clear never reset.
 */
#include "platform/ui/host/KeyedItems.h"

#include "platform/ui/host/RuntimeErrors.h"

namespace plat {

namespace {

constexpr std::uint32_t kElementNotFound = 35601;
constexpr std::uint32_t kKeyNotUnique = 35602;

} // namespace

std::optional<int> CKeyedItems::Find(std::u16string_view key) const
{
    // An empty key never matches, so any number of items may have an empty key, and Insert's
    // duplicate check passes them.
    if (key.empty())
        return std::nullopt;
    for (std::size_t i = 0; i < m_items.size(); ++i)
        if (m_items[i].key == key)
            return static_cast<int>(i);
    return std::nullopt;
}

std::optional<int> CKeyedItems::PositionOfId(int id) const
{
    for (std::size_t i = 0; i < m_items.size(); ++i)
        if (m_items[i].id == id)
            return static_cast<int>(i);
    return std::nullopt;
}

HRESULT CKeyedItems::PositionOfId(int id, std::u16string_view source, int* at) const
{
    const auto found = PositionOfId(id);
    if (!found)
        return CRuntimeErrors::Raise(kVbSubscriptOutOfRange, source);
    *at = *found;
    return S_OK;
}

HRESULT CKeyedItems::Position(const VARIANT& indexOrKey, std::u16string_view source, int* at) const
{
    // Only a string is taken as a key; a null BSTR counts as empty and is reported as not found.
    if (indexOrKey.vt == VT_BSTR) {
        const auto found = Find(indexOrKey.bstrVal ? indexOrKey.bstrVal : u"");
        if (!found)
            return CRuntimeErrors::Raise(kElementNotFound, source, u"Element not found");
        *at = *found;
        return S_OK;
    }
    CVariant index(indexOrKey);
    // Any other type is converted to a long. With Count 3, an index of 3 gives position 2, while 0
    // or 4 gives error 9.
    if (FAILED(index.ChangeType(VT_I4)) || index.lVal < 1 || index.lVal > Count())
        return CRuntimeErrors::Raise(kVbSubscriptOutOfRange, source);
    *at = index.lVal - 1;
    return S_OK;
}

HRESULT CKeyedItems::Insert(int at, std::u16string key, std::u16string_view source)
{
    if (at < 0 || at > Count())
        return CRuntimeErrors::Raise(kVbSubscriptOutOfRange, source);
    if (Find(key))
        return CRuntimeErrors::Raise(kKeyNotUnique, source, u"Key is not unique in collection");
    // Ids start at 1 and only grow, so a removed item's id is never given again.
    m_items.insert(m_items.begin() + at, SItem{std::move(key), m_nextId++});
    return S_OK;
}

} // namespace plat
