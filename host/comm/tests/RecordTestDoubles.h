/*
 * Test doubles for the record and document tests: a context, a tracer and a communication callback
 * whose results are scripted through public fields and whose calls are recorded as strings. There
 * is also a holder that builds one command transaction and wraps it for automation. The context
 * returns its own GUI sink and tracer as new references each time it is asked. The holder owns the
 * registry and the model object the wrapper points to, and releases the wrapper first.
 */
#pragma once
// Doubles for the request-record and DP-V1 document tests: a core context
// whose GUI is a recording sink and whose tracer records its texts, a core
// callback that records what the host hands it and answers from a script,
// and one transaction of a small command wrapped for automation.
#include "core/automation/ObjectRegistry.h"
#include "core/automation/Wrappers.h"
#include "core/com/ContextInterfaces.h"
#include "core/com/ObjectShells.h"
#include "core/model/DDBlock.h"
#include "core/model/DDIndex.h"
#include "core/model/DDSlot.h"
#include "core/model/DDTransaction.h"
#include "core/model/DDTransactionDef.h"
#include "core/model/DDTransactionSet.h"
#include "platform/joinery/InterfaceDispatch.h"
#include "testsupport/RecordingGUISink.h"

#include <memory>
#include <string>
#include <vector>

// Apart from TraceText and the two getters, every method drops its arguments and returns S_OK
// without writing its handler-result out-parameter.
class CRecordTestTracer final
    : public plat::CDispatchObject<CRecordTestTracer, plat::CPlainRefCount, IDDTracer> {
public:
    static const plat::CDispatchTable& DispatchTable()
    {
        return joinery::DispatchTableOf<CRecordTestTracer, IDDTracer>();
    }

    HRESULT AddStack(BSTR, i_enumHandlerResult*) override { return S_OK; }
    HRESULT TraceStack(BSTR, i_enumHandlerResult*) override { return S_OK; }
    HRESULT ReleaseStack(BSTR, i_enumHandlerResult*) override { return S_OK; }
    HRESULT TraceText(LONG traceLevel, BSTR text, i_enumHandlerResult*) override
    {
        // Recorded as level, a space, then the text: level 2 with the text "done" gives "2 done".
        texts.push_back(std::to_string(traceLevel) + " " + plat::BstrToAnsi(text));
        return S_OK;
    }
    HRESULT get_TraceInfoLevel(LONG* result) override
    {
        *result = 0;
        return S_OK;
    }
    HRESULT put_TraceInfoLevel(LONG) override { return S_OK; }
    HRESULT ObjectError(ICDDObject*, LONG, BSTR, i_enumHandlerResult*) override { return S_OK; }
    HRESULT ResponseCodeError(ICDDTransactionDef*, ICDDResponseCode*, i_enumHandlerResult*) override { return S_OK; }
    HRESULT EvaluationError(BSTR, i_enumHandlerResult*) override { return S_OK; }
    HRESULT RuntimeError(LONG, BSTR, BSTR, i_enumHandlerResult*) override { return S_OK; }
    HRESULT get_StackInformation(BSTR* result) override
    {
        *result = nullptr;
        return S_OK;
    }

    std::vector<std::string> texts;
};

class CRecordTestContext final
    : public plat::CDispatchObject<CRecordTestContext, plat::CPlainRefCount, dtm::CInterfaceShell<IDDContext>> {
public:
    static const plat::CDispatchTable& DispatchTable()
    {
        return joinery::DispatchTableOf<CRecordTestContext, IDDContext>();
    }

    HRESULT get_DDDTMGUI(IDDGUI** result) override
    {
        *result = plat::CComPtr<IDDGUI>(gui.Get()).Detach();
        return S_OK;
    }
    HRESULT get_Tracer(IDDTracer** result) override
    {
        *result = plat::CComPtr<IDDTracer>(tracer.Get()).Detach();
        return S_OK;
    }

    // Created together with the context, so every getter returns these same objects.
    plat::CComPtr<CRecordingGUISink> gui = plat::CreateComObject<CRecordingGUISink>();
    plat::CComPtr<CRecordTestTracer> tracer = plat::CreateComObject<CRecordTestTracer>();
};

// The core callback: records "AsyncExecuteTransactionEnd(access)",
// "GetRequestFrame" and "SetReplyFrame(frame)"; GetRequestFrame answers
// `requestFrame` and `builds`, or fails with `requestFails`.
class CRecordTestCallBack final
    : public plat::CDispatchObject<CRecordTestCallBack, plat::CPlainRefCount,
                                   dtm::CInterfaceShell<IDDCommunicationCallBack>> {
public:
    static const plat::CDispatchTable& DispatchTable()
    {
        return joinery::DispatchTableOf<CRecordTestCallBack, IDDCommunicationCallBack>();
    }

    HRESULT AsyncExecuteTransactionEnd(i_enumDDAccessType access, ICDDTransactionDef* transaction,
                                       i_enumDDBuiltinResponses* result) override
    {
        calls.push_back("AsyncExecuteTransactionEnd(" + std::to_string(access) + ")");
        // Kept so the test can check which transaction ended; the reported result is always
        // success.
        ended = transaction;
        *result = i_BI_SUCCESS;
        return S_OK;
    }
    HRESULT GetRequestFrame(ICDDTransactionDef*, BSTR* frame, VARIANT_BOOL* result) override
    {
        calls.push_back("GetRequestFrame");
        // On failure, neither out-parameter is written.
        if (requestFails)
            return E_FAIL;
        *frame = plat::CBstr(requestFrame).Detach();
        *result = builds ? VARIANT_TRUE : VARIANT_FALSE;
        return S_OK;
    }
    HRESULT SetReplyFrame(ICDDTransactionDef*, BSTR frame, VARIANT_BOOL* result) override
    {
        calls.push_back("SetReplyFrame(" + plat::BstrToAnsi(frame) + ")");
        *result = VARIANT_TRUE;
        return S_OK;
    }

    std::vector<std::string> calls;
    plat::CComPtr<ICDDTransactionDef> ended;
    std::u16string requestFrame;
    bool builds = true;
    bool requestFails = false;
};

// A command "TagCommand" of the operation and address kind given (by
// number: 16; by slot: slot 1, index 18; by block: index 8 in the block),
// with its transaction 4, wrapped for automation while the holder lives.
class CRecordTestTransaction {
public:
    // Serves as both the single transaction in the set and the number the definition is built for.
    static constexpr std::int32_t kTransNumber = 4;

    CRecordTestTransaction(enumDDCommandOperationType operation, enumDDCommandClassType addressKind)
    {
        CDDCommand command(CDDDefinition(40, "TagCommand", ddoKCommandDef));
        command.putOperation(operation);
        // Number addressing sets 16, block addressing sets block TB with index 8, and any other
        // kind, slot included, falls to slot 1 with index 18.
        switch (addressKind) {
        case ddcTNumber:
            command.putNumber(16);
            break;
        case ddcTBlock:
            command.putBlock(CDDBlock(CDDDefinition(41, "TB", ddoKBlockDef), ddbKPB));
            command.putIndex(CDDIndex(8));
            break;
        default:
            command.putSlot(CDDSlot(1));
            command.putIndex(CDDIndex(18));
            break;
        }
        CDDTransactionSet transactions;
        transactions.Add(CDDTransaction(kTransNumber));
        command.putTransactionSet(transactions);
        // Held on the heap so its address stays fixed for the wrapper, which receives a raw
        // pointer to it along with the registry.
        m_transaction = std::make_unique<CDDTransactionDef>(command, kTransNumber);
        // Adopt takes over the reference the wrapper function returns without adding another.
        m_wrapper = plat::CComPtr<ICDDTransactionDef>::Adopt(
            WrapCDDTransactionDef(m_transaction.get(), &m_registry, nullptr));
    }
    // Releases the wrapper before the registry and the transaction it points to.
    ~CRecordTestTransaction() { m_wrapper.Reset(); }

    ICDDTransactionDef* Wrapper() const { return m_wrapper.Get(); }
    CDDTransactionDef& Transaction() const { return *m_transaction; }

private:
    CObjectRegistry m_registry;
    std::unique_ptr<CDDTransactionDef> m_transaction;
    plat::CComPtr<ICDDTransactionDef> m_wrapper;
};
