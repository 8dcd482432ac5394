#pragma once
// The table behind the process's atoms (Atoms.h): names with their
// reference counts by number, and numbers by name without regard to case.
// Any thread may use it.
#include "platform/ui/WindowTypes.h"

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace plat {

class CAtomTable {
public:
    static constexpr ATOM kFirstStringAtom = 0xC000;

    static CAtomTable& Global();

    static bool IsIntegerAtom(ATOM atom) { return atom != 0 && atom < kFirstStringAtom; }
    // The number a name given as MAKEINTATOM carries; nullopt for a name as text.
    static std::optional<ATOM> NumberIn(LPCWSTR name);
    // For a name "#n": the integer atom n, or 0 for n out of range; nullopt for any other name.
    static std::optional<ATOM> IntegerAtomOf(std::u16string_view name);

    // One reference more to the name's atom, made when there is none; 0 for
    // an empty name or a full table.
    ATOM Add(std::u16string_view name);
    // 0 when the name has no atom.
    ATOM Find(std::u16string_view name) const;
    // One reference less; false for an atom not in the table.
    bool Release(ATOM atom);
    // Empty for an atom not in the table.
    std::u16string Name(ATOM atom) const;

private:
    // Hashes and compares names as their atoms match them: without regard to case.
    struct SNameHash {
        using is_transparent = void;
        std::size_t operator()(std::u16string_view name) const;
    };
    struct SNameEqual {
        using is_transparent = void;
        bool operator()(std::u16string_view left, std::u16string_view right) const;
    };
    struct SEntry {
        std::u16string name;
        // 0: the number is free.
        std::uint32_t references = 0;
    };

    CAtomTable() = default;
    // Null for a number not in use.
    const SEntry* EntryOf(ATOM atom) const;
    SEntry* EntryOf(ATOM atom);

    mutable std::mutex m_mutex;
    // By number, from kFirstStringAtom.
    std::vector<SEntry> m_entries;
    std::unordered_map<std::u16string, ATOM, SNameHash, SNameEqual> m_byName;
    std::vector<ATOM> m_freeNumbers;
};

} // namespace plat
