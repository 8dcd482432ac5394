#pragma once
// CExecutedItems: the request and reply items of a transaction while the
// processing executes it. They are read in the transaction set the
// transaction shares with the command it was copied from; whatever changes
// an item asks for its list through Own, which gives the transaction a set
// of its own first (once). A read whose reply is bound to the store changes
// no item, and so copies none: the copy of a whole record's items and its
// destruction would cost as much as the rest of the transaction's setup.
//
// A shared list carries no objects of its items unless its command's do;
// the passes over the items' objects ask for WithObjects, which is the own
// list when some item carries one and an empty list otherwise, on which
// such a pass does nothing, as it would have done on the shared list.
#include "core/model/DDDataItemList.h"

#include <array>
#include <cstddef>

class CDDTransactionDef;

class CExecutedItems {
public:
    enum class EList : std::size_t { Request, Reply };

    explicit CExecutedItems(CDDTransactionDef& transaction);
    CExecutedItems(const CExecutedItems&) = delete;
    CExecutedItems& operator=(const CExecutedItems&) = delete;

    // The items as they are now (an empty list for a transaction without
    // the list). Asked again after Own, the transaction's own list.
    const CDDDataItemList& Read(EList list) const { return *m_read[Index(list)]; }
    // The list to change, the transaction's own.
    CDDDataItemList& Own(EList list);
    CDDDataItemList& WithObjects(EList list);
    bool Owned() const { return m_owned; }

private:
    static std::size_t Index(EList list) { return static_cast<std::size_t>(list); }

    CDDTransactionDef& m_transaction;
    std::array<const CDDDataItemList*, 2> m_read {};
    std::array<CDDDataItemList*, 2> m_own {};
    bool m_owned = false;
    // Whether a shared list was found to carry no objects: nothing gives
    // one an object but the transaction's own copy.
    std::array<bool, 2> m_bare {};
    CDDDataItemList m_noItems;
};
