#pragma once
// An ended transaction as the core signals it, scripted: the transaction
// definition names its command and its transaction number; the command
// has an operation and a transaction set; the set's transactions (by
// number) have reply lists of data items, each of a kind, the reference
// items referring to a definition. MakeEndedTransaction builds the chain.
#include "sdk/tests/ObserverTestDoubles.h"
#include "sdk/tests/ScriptedList.h"

#include <map>
#include <vector>

namespace sdktest {

class CScriptedReference final : public CScripted<CScriptedReference, ICDDReference> {
public:
    HRESULT get_Definition(ICDDDefinition** result) override { return definition.CopyTo(result); }

    plat::CComPtr<CCountedDefinition> definition;
};

class CScriptedDataItem final : public CScripted<CScriptedDataItem, ICDDDataItem> {
public:
    HRESULT get_Kind(i_enumDDDataItemType* result) override
    {
        *result = kind;
        return S_OK;
    }
    HRESULT get_Reference(ICDDReference** result) override { return reference.CopyTo(result); }

    i_enumDDDataItemType kind{};
    plat::CComPtr<CScriptedReference> reference;
};

using CScriptedReplyList = CScriptedList<ICDDDataItemList, ICDDDataItem, CScriptedDataItem>;

class CScriptedTransaction final : public CScripted<CScriptedTransaction, ICDDTransaction> {
public:
    HRESULT get_Reply(ICDDDataItemList** result) override { return reply.CopyTo(result); }

    plat::CComPtr<CScriptedReplyList> reply = plat::CreateComObject<CScriptedReplyList>();
};

class CScriptedTransactionSet final : public CScripted<CScriptedTransactionSet, ICDDTransactionSet> {
public:
    HRESULT get_Item(LONG number, ICDDTransaction** result) override
    {
        *result = nullptr;
        const auto found = transactions.find(number);
        return found == transactions.end() ? E_INVALIDARG : found->second.CopyTo(result);
    }

    std::map<LONG, plat::CComPtr<CScriptedTransaction>> transactions;
};

class CScriptedCommand final : public CScripted<CScriptedCommand, ICDDCommand> {
public:
    HRESULT get_Operation(i_enumDDCommandOperationType* result) override
    {
        *result = operation;
        return S_OK;
    }
    HRESULT get_TransactionSet(ICDDTransactionSet** result) override { return set.CopyTo(result); }

    i_enumDDCommandOperationType operation{};
    plat::CComPtr<CScriptedTransactionSet> set = plat::CreateComObject<CScriptedTransactionSet>();
};

class CScriptedTransactionDef final : public CScripted<CScriptedTransactionDef, ICDDTransactionDef> {
public:
    HRESULT get_TransNumber(LONG* result) override
    {
        *result = number;
        return S_OK;
    }
    HRESULT get_Command(ICDDCommand** result) override { return command.CopyTo(result); }

    LONG number = 0;
    plat::CComPtr<CScriptedCommand> command = plat::CreateComObject<CScriptedCommand>();
};

// One item of a reply: its kind and the definition ID a reference refers to.
struct SReplyItem {
    LONG kind;
    LONG id;
};

// A transaction of a command with that operation, numbered `number`, whose
// reply holds `items`; the command's set also holds transaction
// `number` + 1 with a reply that refers to `otherId`, which the scan must
// not look at.
inline plat::CComPtr<CScriptedTransactionDef> MakeEndedTransaction(LONG operation, LONG number,
                                                                   const std::vector<SReplyItem>& items,
                                                                   LONG otherId)
{
    const auto reply = [](const std::vector<SReplyItem>& replyItems) {
        plat::CComPtr<CScriptedTransaction> transaction = plat::CreateComObject<CScriptedTransaction>();
        for (const SReplyItem& item : replyItems) {
            plat::CComPtr<CScriptedDataItem> data = plat::CreateComObject<CScriptedDataItem>();
            data->kind = static_cast<i_enumDDDataItemType>(item.kind);
            data->reference = plat::CreateComObject<CScriptedReference>();
            data->reference->definition = MakeDefinition(item.id);
            transaction->reply->items.push_back(std::move(data));
        }
        return transaction;
    };
    plat::CComPtr<CScriptedTransactionDef> definition = plat::CreateComObject<CScriptedTransactionDef>();
    definition->number = number;
    definition->command->operation = static_cast<i_enumDDCommandOperationType>(operation);
    definition->command->set->transactions[number] = reply(items);
    definition->command->set->transactions[number + 1] = reply({{1, otherId}});
    return definition;
}

} // namespace sdktest
