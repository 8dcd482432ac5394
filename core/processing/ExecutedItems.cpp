/*
 * Keeps the transaction's request and reply lists behind pointers. The constructor points reads at
 * the shared lists from getcTransaction. Own switches once to the lists from getTransaction and
 * points reads at them. WithObjects avoids that switch while a shared list carries no objects.
 */
#include "core/processing/ExecutedItems.h"

#include "core/model/DDTransaction.h"
#include "core/model/DDTransactionDef.h"

CExecutedItems::CExecutedItems(CDDTransactionDef& transaction) : m_transaction(transaction)
{
    const CDDTransaction* carried = transaction.getcTransaction();
    const CDDDataItemList* request = carried ? carried->getcRequest() : nullptr;
    const CDDDataItemList* reply = carried ? carried->getcReply() : nullptr;
    m_read = {request ? request : &m_noItems, reply ? reply : &m_noItems};
}

CDDDataItemList& CExecutedItems::Own(EList list)
{
    if (!m_owned) {
        m_owned = true;
        CDDTransaction* carried = m_transaction.getTransaction();
        m_own = {carried ? carried->getRequest() : nullptr, carried ? carried->getReply() : nullptr};
        for (std::size_t index = 0; index < m_own.size(); ++index)
            m_read[index] = m_own[index] ? m_own[index] : &m_noItems;
    }
    CDDDataItemList* own = m_own[Index(list)];
    return own ? *own : m_noItems;
}

CDDDataItemList& CExecutedItems::WithObjects(EList list)
{
    if (!m_owned) {
        bool& bare = m_bare[Index(list)];
        // A bare finding sticks, so CarriesObjects is not asked again for that list.
        bare = bare || !Read(list).CarriesObjects();
        if (bare)
            return m_noItems;
    }
    return Own(list);
}
