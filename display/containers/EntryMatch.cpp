/*
 * Matches a menu's display entries against the rows of the extended menu items. Readable rows of
 * kind 0 without the hidden bit become candidates in array order, and an entry of a listed name
 * takes its candidate as the rows are read. Each placeholder still unmatched then takes the
 * candidate in its place, or the first one left, and hands that candidate's name to the unmatched
 * entries of its number. The count of names that changed is returned.
 */
#include "display/containers/EntryMatch.h"

#include "display/base/VariantTable.h"
#include "display/base/WideText.h"

#include <cstdint>

namespace popuplens {

namespace {

// The flags bit that keeps a row out of the candidates.
constexpr LONG kHiddenFlag = 4;

// used marks a candidate as taken; entries of one placeholder number may still share it.
struct SCandidate {
    std::u16string name;
    bool used = false;
};

bool IsDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

// The low 16 bits of an element read as a number.
bool ReadFlags(const plat::CVariant& element, LONG& value)
{
    plat::CVariant number;
    if (FAILED(number.ChangeType(VT_I4, &element)))
        return false;
    value = number.lVal & 0xFFFF;
    return true;
}

// Candidates are the rows of kind 0 that are not hidden, in array order.
// An entry of a candidate's name takes it; later entries of that name
// share it.
std::vector<SCandidate> ReadCandidates(const VARIANT& items, std::vector<CEntryMatch>& matches, int& unmatched)
{
    std::vector<SCandidate> candidates;
    const display::CVariantTable table(items);
    for (ULONG row = 0; row < table.RowCount(); ++row) {
        plat::CVariant name;
        plat::CVariant flagsElement;
        plat::CVariant kindElement;
        if (!table.Element(row, 0, name) || !table.Element(row, 1, flagsElement) || !table.Element(row, 2, kindElement)
            || name.vt == VT_EMPTY || kindElement.vt == VT_EMPTY)
            continue;
        LONG flags = 0;
        LONG kind = 0;
        if (!ReadFlags(flagsElement, flags) || !ReadFlags(kindElement, kind) || (flags & kHiddenFlag) != 0 || kind != 0
            || FAILED(name.ChangeType(VT_BSTR)))
            continue;
        candidates.push_back({std::u16string(plat::BstrView(name.bstrVal))});
        const int index = static_cast<int>(candidates.size()) - 1;
        // Only entries not yet matched take the new candidate, so a name listed twice leaves its
        // second row free for placeholders; unmatched drops once per candidate, however many
        // entries take it.
        for (CEntryMatch& match : matches) {
            if (match.matched || match.isPlaceholder || match.name != candidates.back().name)
                continue;
            match.matched = true;
            match.entryIndex = index;
            if (!candidates.back().used) {
                candidates.back().used = true;
                --unmatched;
            }
        }
    }
    return candidates;
}

bool IsFree(const std::vector<SCandidate>& candidates, std::int64_t index, std::int64_t end)
{
    return index >= 0 && index < end && !candidates[static_cast<std::size_t>(index)].used;
}

// The candidate in the placeholder's place, counted from the nearest
// matched entry before it, else after it, else the first one left; -1
// when none is left.
int ChooseCandidate(const std::vector<CEntryMatch>& matches, const std::vector<SCandidate>& candidates, std::size_t j)
{
    const auto count = static_cast<std::int64_t>(candidates.size());
    for (std::size_t l = j; l-- > 0;) {
        if (!matches[l].matched)
            continue;
        // Entries A, __1, C against candidates A, B, C: A holds 0, so __1 at position 1 is offered
        // 0 + 1 = 1, which is B. A backward offer must be at least 1, a forward one must come
        // before the last candidate, and an offer already taken ends that direction.
        const std::int64_t cand = std::int64_t{matches[l].entryIndex} + static_cast<std::int64_t>(j - l);
        if (cand >= 1 && IsFree(candidates, cand, count))
            return static_cast<int>(cand);
        break;
    }
    for (std::size_t l = j + 1; l < matches.size(); ++l) {
        if (!matches[l].matched)
            continue;
        const std::int64_t cand = std::int64_t{matches[l].entryIndex} - static_cast<std::int64_t>(l - j);
        if (IsFree(candidates, cand, count - 1))
            return static_cast<int>(cand);
        break;
    }
    for (std::size_t c = 0; c < candidates.size(); ++c)
        if (!candidates[c].used)
            return static_cast<int>(c);
    return -1;
}

// The placeholder counts as replaced only when its name actually changes.
void Take(CEntryMatch& match, std::vector<SCandidate>& candidates, int cand, int& unmatched, int& count)
{
    SCandidate& candidate = candidates[static_cast<std::size_t>(cand)];
    candidate.used = true;
    match.matched = true;
    match.entryIndex = cand;
    --unmatched;
    if (match.name != candidate.name) {
        match.name = candidate.name;
        match.replaced = true;
        ++count;
    }
}

// Another unused candidate of the same name as `cand`; `cand` itself when none.
int SiblingCandidate(const std::vector<SCandidate>& candidates, int cand)
{
    // Returning cand itself lets an entry share a candidate that is already taken.
    const std::u16string& name = candidates[static_cast<std::size_t>(cand)].name;
    for (std::size_t c = 0; c < candidates.size(); ++c)
        if (static_cast<int>(c) != cand && !candidates[c].used && candidates[c].name == name)
            return static_cast<int>(c);
    return cand;
}

} // namespace

// Fewer than three characters, or no digit after the two underscores, is not a placeholder and
// leaves number unchanged.
bool ParseNumberPrefix(std::u16string_view text, LONG& number)
{
    if (text.size() < 3 || text[0] != u'_' || text[1] != u'_' || !IsDigit(text[2]))
        return false;
    // Digits beyond 32 bits read as 0, as a number that does not fit.
    number = display::ReadDecimalInteger(text.substr(2)).value_or(0);
    return true;
}

int ReadDisplayItemArray(const VARIANT& items, std::vector<CEntryMatch>& matches)
{
    if (items.vt != (VT_ARRAY | VT_VARIANT) || matches.empty())
        return -1;
    // Per-match state is reset so a repeated call starts afresh.
    for (CEntryMatch& match : matches) {
        match.matched = false;
        match.replaced = false;
        match.entryIndex = -1;
    }
    int unmatched = static_cast<int>(matches.size());
    std::vector<SCandidate> candidates = ReadCandidates(items, matches, unmatched);
    int count = 0;
    // Stops as soon as no entry is left unmatched.
    for (std::size_t j = 0; j < matches.size() && unmatched > 0; ++j) {
        CEntryMatch& match = matches[j];
        if (!match.isPlaceholder || match.matched)
            continue;
        const int cand = ChooseCandidate(matches, candidates, j);
        if (cand < 0)
            continue;
        Take(match, candidates, cand, unmatched, count);
        // Every other unmatched entry of the same number takes a same-named candidate, or shares
        // this one.
        for (std::size_t k = 0; k < matches.size() && unmatched > 0; ++k) {
            CEntryMatch& sibling = matches[k];
            if (k == j || sibling.matched || sibling.number != match.number)
                continue;
            Take(sibling, candidates, SiblingCandidate(candidates, cand), unmatched, count);
        }
    }
    return count;
}

} // namespace popuplens
