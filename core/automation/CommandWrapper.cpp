// CCommandWrapper: ICDDCommand over a CDDCommand: its operation and
// addressing (slot, block or number), its transactions, response codes,
// connection and index.
#include "core/automation/ObjectMembers.h"

namespace {

// Final and local to this file, so a client reaches it only through WrapCDDCommand. Each member
// reads the command afresh on every call inside a lambda, so the dtm helper can deal with a
// missing result slot and with failures.
class CCommandWrapper final : public CObjectMembers<CCommandWrapper, ICDDCommand> {
public:
    explicit CCommandWrapper(CDDCommand* command) : CObjectMembers(command) {}

    // Compares the commands themselves with CDDCommand's operator==, so two distinct wrappers over
    // equal commands answer true.
    HRESULT CompareToCDDCommand(ICDDCommand* other, VARIANT_BOOL* result) override
    {
        return dtm::CompareWrapped(other, result, [&](const CDDCommand& theirs) { return *Wrapped() == theirs; });
    }

    HRESULT get_Operation(i_enumDDCommandOperationType* result) override
    {
        return dtm::GetScalar(result, [&] { return Wrapped()->getOperation(); });
    }

    HRESULT get_Number(LONG* result) override
    {
        return dtm::GetScalar(result, [&] { return Wrapped()->getNumber(); });
    }

    HRESULT get_Module(BSTR* result) override
    {
        return dtm::GetText(result, [&] { return Wrapped()->getModule(); });
    }

    HRESULT get_AddressKind(i_enumDDCommandClassType* result) override
    {
        return dtm::GetScalar(result, [&] { return Wrapped()->getAddressKind(); });
    }

    HRESULT get_TransactionSet(ICDDTransactionSet** result) override
    {
        // Each wrapped getter passes Binding(), so the returned wrapper carries this wrapper's
        // registry and owner, as collection elements do.
        return dtm::GetWrapped(result, Binding(), [&] { return Wrapped()->getTransactionSet(); });
    }

    HRESULT get_ResponseCodes(ICDDResponseCodeSpecifier** result) override
    {
        return dtm::GetWrapped(result, Binding(), [&] { return Wrapped()->getResponseCodes(); });
    }

    HRESULT get_Connection(ICDDDefinition** result) override
    {
        return dtm::GetWrapped(result, Binding(), [&] { return Wrapped()->getConnection(); });
    }

    // A command addressed otherwise throws, which answers E_FAIL.
    HRESULT get_Block(ICDDBlock** result) override
    {
        // Addressing is one of slot, block or number, and AddressKind reports which one applies;
        // only the matching getter of these three answers.
        return dtm::GetWrapped(result, Binding(), [&] { return Wrapped()->getBlock(); });
    }

    // As Block, for a slot-addressed command.
    HRESULT get_Slot(ICDDSlot** result) override
    {
        return dtm::GetWrapped(result, Binding(), [&] { return Wrapped()->getSlot(); });
    }

    HRESULT get_Index(ICDDIndex** result) override
    {
        return dtm::GetWrapped(result, Binding(), [&] { return Wrapped()->getIndex(); });
    }
};

} // namespace

// The one way out of this file to an ICDDCommand; the binding given here is the one the getters
// above hand on to their results.
ICDDCommand* WrapCDDCommand(CDDCommand* object, const SWrapBinding& binding)
{
    return MakeWrapper<CCommandWrapper>(object, binding);
}
