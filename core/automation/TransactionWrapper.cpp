// CTransactionWrapper: ICDDTransaction over one transaction of a command:
// its number, request and reply data items and its own response codes.
#include "core/automation/WrapperMembers.h"

namespace {

// Request and reply are separate data item lists, and each is wrapped on read with this wrapper's
// Binding(), as are the response codes.
class CTransactionWrapper final : public CPlainWrapper<CTransactionWrapper, ICDDTransaction> {
public:
    explicit CTransactionWrapper(CDDTransaction* transaction) : CPlainWrapper(transaction) {}

    HRESULT CompareToCDDTransaction(ICDDTransaction* other, VARIANT_BOOL* result) override
    {
        // Equality is CDDTransaction's operator== on the two wrapped transactions.
        return dtm::CompareWrapped(other, result, [&](const CDDTransaction& theirs) { return *Wrapped() == theirs; });
    }

    HRESULT get_TNo(LONG* result) override
    {
        // The transaction number, returned as a LONG.
        return dtm::GetScalar(result, [&] { return Wrapped()->getTNo(); });
    }

    HRESULT get_Request(ICDDDataItemList** result) override
    {
        return dtm::GetWrapped(result, Binding(), [&] { return Wrapped()->getRequest(); });
    }

    HRESULT get_Reply(ICDDDataItemList** result) override
    {
        return dtm::GetWrapped(result, Binding(), [&] { return Wrapped()->getReply(); });
    }

    HRESULT get_ResponseCodes(ICDDResponseCodeSpecifier** result) override
    {
        // These response codes belong to this one transaction and come back as a specifier, so
        // they may be an embedded set or the definition of a response-codes object.
        return dtm::GetWrapped(result, Binding(), [&] { return Wrapped()->getResponseCodes(); });
    }
};

} // namespace

ICDDTransaction* WrapCDDTransaction(CDDTransaction* object, const SWrapBinding& binding)
{
    return MakeWrapper<CTransactionWrapper>(object, binding);
}
