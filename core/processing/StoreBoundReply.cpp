/*
 * Pairs a transaction's store-bound reply items with the data store of their access mode. Of
 * returns an empty pair unless the transaction has bound items, a context is given, and the item
 * list really is the reply of the transaction in its set. Unbind reads a copy of the stored
 * variable, applies what was decoded for that position, removes the position from the bound items
 * and hands the copy to the data item. UnbindAll does this for every position of the reply.
 */
#include "core/processing/StoreBoundReply.h"

#include "core/model/DDDataItem.h"
#include "core/model/DDDataItemList.h"
#include "core/model/DDTransaction.h"
#include "core/model/DDTransactionDef.h"
#include "core/model/DDTransactionSet.h"
#include "core/model/DDVariable.h"
#include "core/processing/DataStoreInterface.h"
#include "core/processing/FrameCodec.h"
#include "core/processing/LibraryContextInterface.h"

#include <utility>

CStoreBoundReply CStoreBoundReply::Of(ILibraryContext* context, const CDDTransactionDef& transaction,
                                      const CDDDataItemList& items)
{
    CDDStoreBoundItems* bound = transaction.getStoreBoundItems();
    if (!bound || bound->IsEmpty() || !context)
        return {nullptr, nullptr};
    const CDDTransactionSet* transactions = transaction.getcTransactionSet();
    // The reply is matched by address: a list that is not the carried transaction's own reply,
    // even an equal one, gives an empty pair.
    const CDDTransaction* carried = transactions ? transactions->getcItem(transaction.getTransNumber()) : nullptr;
    if (!carried || carried->getcReply() != &items)
        return {nullptr, nullptr};
    return {bound, context->getDataStore(static_cast<i_enumDDAccessType>(bound->getAccess()))};
}

void CStoreBoundReply::Unbind(CDDDataItem& item, std::int32_t position) const
{
    // A position with no bound item is left as it is.
    CDDStoreBoundItems::SItem* decoded = Find(position);
    if (!decoded)
        return;
    const CDDReference* reference = item.getcReference();
    const CDDDefinition* definition = reference ? reference->getcDefinition() : nullptr;
    // A new object read from the store; without a reference or definition the copy is null, yet
    // the position is still unbound and the item gets null.
    std::unique_ptr<CDDObject> copy = definition ? m_store->ReadObject(*definition) : nullptr;
    if (CDDVariable* variable = copy ? copy->CastToVariable() : nullptr)
        ApplyDecoded(*decoded, *variable);
    // The position leaves the bound items before the item gets its object, so later lookups of
    // this position find nothing.
    m_items->Unbind(position);
    item.setReferencedObject(std::move(copy));
}

void CStoreBoundReply::UnbindAll(ILibraryContext* context, CDDTransactionDef& transaction)
{
    // A transaction without bound items returns before its reply is searched.
    if (!transaction.getStoreBoundItems())
        return;
    CDDTransaction* carried = transaction.getTransaction();
    CDDDataItemList* reply = carried ? carried->getReply() : nullptr;
    const CStoreBoundReply bound = reply ? Of(context, transaction, *reply) : CStoreBoundReply(nullptr, nullptr);
    if (!bound)
        return;
    // Positions are reply indices, the same keys Find uses.
    for (std::int32_t position = 0; position < reply->getCount(); ++position)
        bound.Unbind(*reply->getItem(position), position);
}

void CStoreBoundReply::ApplyDecoded(CDDStoreBoundItems::SItem& decoded, CDDVariable& variable)
{
    // Value clears the error state and then takes the decoded value if one is present;
    // ErrorCleared only clears the error state; Nothing leaves the stored copy as it was read.
    switch (decoded.decoded) {
    case CDDStoreBoundItems::EDecoded::Value:
        CFrameCodec::ClearErrorState(variable);
        if (decoded.value)
            CFrameCodec::TakeValue(variable, std::move(*decoded.value), decoded.tick);
        break;
    case CDDStoreBoundItems::EDecoded::ErrorCleared:
        CFrameCodec::ClearErrorState(variable);
        break;
    case CDDStoreBoundItems::EDecoded::Nothing:
        break;
    }
}
