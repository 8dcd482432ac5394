#pragma once
// CStoreBoundReply: the reply items of a transaction that the processing
// bound to its store (CDDStoreBoundItems), together with that store: what
// the frame codec and the transaction road need to treat an item without an
// object as the stored variable it stands for.
//
// Unbind gives such an item its object after all: a copy of the stored
// variable with what its reply decoded applied, as a copy bound from the
// start would hold it, and the item leaves the list.
#include "core/model/DDStoreBoundItems.h"

#include <cstdint>

class CDDDataItem;
class CDDDataItemList;
class CDDTransactionDef;
class CDDVariable;
class IDataStore;
class ILibraryContext;

class CStoreBoundReply {
public:
    // The bound items of the transaction when `items` is its reply and it
    // has any, with the store of their access; null items otherwise.
    static CStoreBoundReply Of(ILibraryContext* context, const CDDTransactionDef& transaction,
                               const CDDDataItemList& items);
    CStoreBoundReply(CDDStoreBoundItems* items, IDataStore* store) : m_items(items), m_store(store) {}

    explicit operator bool() const { return m_items && m_store; }
    CDDStoreBoundItems& Items() const { return *m_items; }
    IDataStore& Store() const { return *m_store; }

    // The bound item at that position of the reply, or null.
    CDDStoreBoundItems::SItem* Find(std::int32_t position) const { return *this ? m_items->Find(position) : nullptr; }
    void Unbind(CDDDataItem& item, std::int32_t position) const;
    // Every bound item of the transaction's reply given its copy.
    static void UnbindAll(ILibraryContext* context, CDDTransactionDef& transaction);

    // What the codec does to a variable it decoded the item's value for.
    static void ApplyDecoded(CDDStoreBoundItems::SItem& decoded, CDDVariable& variable);

private:
    CDDStoreBoundItems* m_items;
    IDataStore* m_store;
};
