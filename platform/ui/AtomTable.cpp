/*
 * Implements the process-wide atom table and the Global*Atom functions over it. Names "#n" and
 * MAKEINTATOM numbers below 0xC000 are answered without the table. Other names go through one
 * mutex-guarded table, where m_byName maps a name, compared without case, to its number, and
 * m_entries, indexed from 0xC000, holds each number's name and reference count. A number whose
 * count reaches zero goes to m_freeNumbers and is handed out again before any new one.
 */
#include "platform/ui/AtomTable.h"

#include "platform/base/CaseFold.h"
#include "platform/ui/Atoms.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace plat {

namespace {

// 0x10000 - 0xC000 leaves 16384 numbers, 0xC000 to 0xFFFF.
constexpr std::size_t kStringAtoms = 0x10000 - CAtomTable::kFirstStringAtom;

} // namespace

// FNV-1a over case-folded units, so names that SNameEqual treats as equal also hash alike.
std::size_t CAtomTable::SNameHash::operator()(std::u16string_view name) const
{
    std::size_t hash = 14695981039346656037ull;
    for (char16_t c : name)
        hash = (hash ^ FoldCase(c)) * 1099511628211ull;
    return hash;
}

bool CAtomTable::SNameEqual::operator()(std::u16string_view left, std::u16string_view right) const
{
    return EqualNoCase(left, right);
}

CAtomTable& CAtomTable::Global()
{
    // Never destroyed: properties of windows that outlive static destruction still release their atoms.
    static auto* table = new CAtomTable();
    return *table;
}

// Pointer values up to 0xFFFF count as MAKEINTATOM numbers. A null pointer gives 0, which the
// callers below refuse.
std::optional<ATOM> CAtomTable::NumberIn(LPCWSTR name)
{
    const auto value = reinterpret_cast<std::uintptr_t>(name);
    if (value > std::numeric_limits<ATOM>::max())
        return std::nullopt;
    return static_cast<ATOM>(value);
}

std::optional<ATOM> CAtomTable::IntegerAtomOf(std::u16string_view name)
{
    // A bare "#" or a name with any non-digit after '#' is no integer atom and is kept as text.
    if (name.size() < 2 || name[0] != u'#')
        return std::nullopt;
    std::uint32_t number = 0;
    for (char16_t digit : name.substr(1)) {
        if (digit < u'0' || digit > u'9')
            return std::nullopt;
        // Capping at kFirstStringAtom keeps the product far from overflow. "#99999999999" stays at
        // 49152 and gives 0, and "#007" gives 7.
        number = std::min<std::uint32_t>(number * 10 + static_cast<std::uint32_t>(digit - u'0'), kFirstStringAtom);
    }
    return number < kFirstStringAtom ? static_cast<ATOM>(number) : 0;
}

ATOM CAtomTable::Add(std::u16string_view name)
{
    if (name.empty())
        return 0;
    if (const std::optional<ATOM> integer = IntegerAtomOf(name))
        return *integer;
    std::lock_guard lock(m_mutex);
    // The map keeps the spelling of the first Add. A later Add in another case finds the same atom
    // and only counts one more reference.
    if (const auto found = m_byName.find(name); found != m_byName.end()) {
        ++EntryOf(found->second)->references;
        return found->second;
    }
    ATOM atom = 0;
    // Freed numbers are reused last freed first.
    if (!m_freeNumbers.empty()) {
        atom = m_freeNumbers.back();
        m_freeNumbers.pop_back();
    } else if (m_entries.size() < kStringAtoms) {
        atom = static_cast<ATOM>(kFirstStringAtom + m_entries.size());
        m_entries.emplace_back();
    } else {
        return 0;
    }
    SEntry& entry = m_entries[atom - kFirstStringAtom];
    entry.name = name;
    entry.references = 1;
    m_byName.emplace(entry.name, atom);
    return atom;
}

ATOM CAtomTable::Find(std::u16string_view name) const
{
    if (name.empty())
        return 0;
    if (const std::optional<ATOM> integer = IntegerAtomOf(name))
        return *integer;
    std::lock_guard lock(m_mutex);
    const auto found = m_byName.find(name);
    return found == m_byName.end() ? 0 : found->second;
}

bool CAtomTable::Release(ATOM atom)
{
    std::lock_guard lock(m_mutex);
    SEntry* entry = EntryOf(atom);
    if (!entry)
        return false;
    // At zero the name is cleared and EntryOf treats the slot as free, so another Release of that
    // number returns false.
    if (--entry->references == 0) {
        m_byName.erase(entry->name);
        entry->name.clear();
        m_freeNumbers.push_back(atom);
    }
    return true;
}

std::u16string CAtomTable::Name(ATOM atom) const
{
    std::lock_guard lock(m_mutex);
    const SEntry* entry = EntryOf(atom);
    return entry ? entry->name : std::u16string();
}

const CAtomTable::SEntry* CAtomTable::EntryOf(ATOM atom) const
{
    if (atom < kFirstStringAtom || static_cast<std::size_t>(atom - kFirstStringAtom) >= m_entries.size())
        return nullptr;
    const SEntry& entry = m_entries[atom - kFirstStringAtom];
    return entry.references > 0 ? &entry : nullptr;
}

CAtomTable::SEntry* CAtomTable::EntryOf(ATOM atom)
{
    return const_cast<SEntry*>(std::as_const(*this).EntryOf(atom));
}

} // namespace plat

using plat::CAtomTable;

ATOM GlobalAddAtomW(LPCWSTR name)
{
    if (const std::optional<ATOM> number = CAtomTable::NumberIn(name))
        return CAtomTable::IsIntegerAtom(*number) ? *number : 0;
    return CAtomTable::Global().Add(name);
}

ATOM GlobalFindAtomW(LPCWSTR name)
{
    if (const std::optional<ATOM> number = CAtomTable::NumberIn(name))
        return CAtomTable::IsIntegerAtom(*number) ? *number : 0;
    return CAtomTable::Global().Find(name);
}

ATOM GlobalDeleteAtom(ATOM atom)
{
    if (CAtomTable::IsIntegerAtom(atom))
        return 0;
    // Atom 0 is no integer atom and fails Release, so it too returns 0.
    return CAtomTable::Global().Release(atom) ? 0 : atom;
}

UINT GlobalGetAtomNameW(ATOM atom, LPWSTR buffer, int size)
{
    if (!buffer || size <= 0)
        return 0;
    std::u16string name;
    if (CAtomTable::IsIntegerAtom(atom)) {
        // Integer atoms keep no name, so atom 42 yields "#42".
        for (char c : "#" + std::to_string(atom))
            name.push_back(static_cast<char16_t>(c));
    } else {
        name = CAtomTable::Global().Name(atom);
    }
    if (name.empty())
        return 0;
    // One place is kept for the zero. With size 3, "#42" is cut to "#4" and 2 is returned, and
    // size 1 writes only the zero and returns 0.
    const std::size_t length = std::min(name.size(), static_cast<std::size_t>(size - 1));
    std::copy_n(name.begin(), length, buffer);
    buffer[length] = u'\0';
    return static_cast<UINT>(length);
}
