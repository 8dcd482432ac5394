#pragma once
// CDataCategoryTable: the data category (i_enumDataCategories mask) of every
// variable, indexed by definition ID. The masks of the description come
// either from the device library, whose array stays the library's and is
// only looked at, or from the table's own array built from the offline
// store's definitions; the reserved host variables (negative IDs) have fixed
// masks. An ID beyond the array answers as mask 0.
#include "core/model/DDDefinition.h"
#include "core/values/StrPP.h"

#include <cstdint>
#include <vector>

class CDDDefinitionSet;

class CDataCategoryTable {
public:
    // The mask of the GSD host variables in the table's own array.
    static constexpr std::int16_t kGSDHostVariableMask = 3;

    // Whether the table has masks for the description yet.
    bool IsPrepared() const { return m_masks != nullptr; }

    // Takes over (without copying) the library's array of `count` masks.
    void UseLibraryMasks(const std::int16_t* masks, std::int32_t count);
    // An own array of `definitionCount` + 1 masks, all 0 except the GSD host
    // variables among `variables`.
    void Build(std::int32_t definitionCount, const CDDDefinitionSet& variables);

    // The mask of a variable's definition: the fixed one of a reserved ID,
    // else the array's entry (0 beyond it).
    std::int16_t Mask(const CDDDefinition& definition) const
    {
        const std::int32_t id = definition.getID();
        if (id < 0)
            return ReservedMask(id);
        return m_masks && id < m_count ? m_masks[id] : 0;
    }
    // Whether every bit of `category` is set for the variable; false for a
    // definition of another kind and, before the table is prepared, for the
    // description's variables. In the header: the store asks it for every
    // variable a reply writes or refreshes.
    bool Check(const CDDDefinition& definition, std::int16_t category) const
    {
        if (definition.getKind() != ddoKVariableDef)
            return false;
        if (definition.getID() >= 0 && !IsPrepared())
            return false;
        return (Mask(definition) & category) == category;
    }

    // The IDs whose masks hold every bit of a category of one bit or more,
    // in ascending order: the reserved ones and, once the table is prepared,
    // the description's. Check answers true only for a variable of one of
    // them; the IDs are found without reaching any definition.
    std::vector<std::int32_t> IdsWith(std::int16_t category) const;

    // The names of the host variables that the GSD import owns.
    static bool IsGSDHostVariable(const CDDDefinition& definition);

private:
    static std::int16_t ReservedMask(std::int32_t id);

    std::vector<std::int16_t> m_ownMasks;
    const std::int16_t* m_masks = nullptr;
    std::int32_t m_count = 0;
};
