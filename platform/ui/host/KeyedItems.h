#pragma once
// The keys of a script collection whose items are found by a 1-based index
// or by a unique key (an empty key is no key), with the run time's errors
// for an index out of range (9), an unknown key (35601) and a key in use
// (35602).
#include "platform/com/Variant.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace plat {

class CKeyedItems {
public:
    int Count() const { return static_cast<int>(m_keys.size()); }
    const std::u16string& Key(int at) const { return m_keys.at(static_cast<std::size_t>(at)); }
    std::optional<int> Find(std::u16string_view key) const;
    // The 0-based position a 1-based index (any number) or a key (a string) names.
    HRESULT Position(const VARIANT& indexOrKey, std::u16string_view source, int* at) const;
    // 9 for a position outside 0 to Count, 35602 for a key in use; nothing changes then.
    HRESULT Insert(int at, std::u16string key, std::u16string_view source);
    void Erase(int at) { m_keys.erase(m_keys.begin() + at); }
    void Clear() { m_keys.clear(); }

private:
    std::vector<std::u16string> m_keys;
};

} // namespace plat
