// The display dialog's placeholder names and menu-item matching on any
// input. The first byte gives the number of display entries (up to 15);
// each entry takes one byte: a name of four ("A" to "D"), a placeholder
// "__" with a digit, or one of the texts "__x", "_3", "__12ab". The rest is
// the menu items, four bytes a row: the name (as an entry's), the flags, the
// kind and a shape byte that empties or mistypes elements and drops the
// kind. ParseNumberPrefix reads every entry name; ReadDisplayItemArray must
// give each entry no candidate or one inside the list, and replace at most
// as many names as there are entries.
#include "display/containers/EntryMatch.h"
#include "platform/outside/guimodel/TableGuiModel.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

std::u16string NameOf(std::uint8_t choice)
{
    static const char16_t* const kNames[] = {u"A", u"B", u"C", u"D", u"__x", u"_3", u"__12ab"};
    if (choice % 11 < 7)
        return kNames[choice % 11];
    return u"__" + std::u16string(1, static_cast<char16_t>(u'0' + choice % 4));
}

plat::CVariant Element(std::uint8_t value, bool empty, bool mistyped)
{
    if (empty)
        return {};
    if (mistyped)
        return plat::CVariant(u"x");
    return plat::CVariant(INT{value});
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    std::size_t at = 0;
    const std::size_t entries = std::min<std::size_t>(data[at++] % 16, size - 1);
    std::vector<popuplens::CEntryMatch> matches;
    for (std::size_t i = 0; i < entries; ++i) {
        popuplens::CEntryMatch match;
        match.name = NameOf(data[at++]);
        match.isPlaceholder = popuplens::ParseNumberPrefix(match.name, match.number);
        matches.push_back(std::move(match));
    }
    guimodel::CVariantRows rows;
    for (; at + 4 <= size; at += 4) {
        const std::uint8_t shape = data[at + 3];
        std::vector<plat::CVariant> row{(shape & 1) != 0 ? plat::CVariant() : plat::CVariant(NameOf(data[at])),
                                        Element(data[at + 1], (shape & 2) != 0, (shape & 4) != 0)};
        if ((shape & 8) == 0)
            row.push_back(Element(data[at + 2] % 3, (shape & 16) != 0, (shape & 32) != 0));
        rows.push_back(std::move(row));
    }
    const plat::CVariant items = guimodel::CTableGuiModel::Table(rows);
    const int replaced = popuplens::ReadDisplayItemArray(items, matches);
    if (matches.empty() ? replaced != -1 : replaced < 0 || static_cast<std::size_t>(replaced) > matches.size())
        std::abort();
    for (const popuplens::CEntryMatch& match : matches) {
        if (match.entryIndex < -1 || (match.entryIndex >= 0 && static_cast<std::size_t>(match.entryIndex) >= rows.size())
            || match.matched != (match.entryIndex >= 0) || (match.replaced && !match.matched))
            std::abort();
    }
    return 0;
}
