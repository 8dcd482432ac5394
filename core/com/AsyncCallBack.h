#pragma once
// AsyncCallBack: the callback sink that the communication adaptor hands to
// a communication object (index 0 the simulator connector, index 1 the
// host's main object). Through it the object ends asynchronous runs, sends
// signals of a running transaction, and has transactions turned into
// request frames and reply frames back into values (frame text, with the
// frame codec of the adaptor's run-time context).
//
// The sink does not count its adaptor: the adaptor attaches it when made
// and detaches it in Disconnect; a detached sink answers -1 to every end
// and ignores signals and frames (S_FALSE).
#include "core/com/CommunicationInterfaces.h"
#include "platform/com/DispatchTable.h"
#include "platform/com/ErrorInfo.h"
#include "platform/com/RefCount.h"

class CCommunicationAdaptor;
class CDDDataItemList;
class CDDTransactionDef;

class AsyncCallBack final
    : public plat::CDispatchObject<AsyncCallBack, plat::CPlainRefCount, IDDCommunicationCallBack, ISupportErrorInfo> {
public:
    static const plat::CDispatchTable& DispatchTable();

    // Out of line, so that the module lock counted is always the core's.
    AsyncCallBack();
    ~AsyncCallBack() override;

    void Attach(std::int32_t index, CCommunicationAdaptor* adaptor);
    void Detach() { Attach(-1, nullptr); }
    std::int32_t getIndex() const { return m_index; }

    HRESULT AsyncExecuteTransactionEnd(i_enumDDAccessType access, ICDDTransactionDef* transaction,
                                       i_enumDDBuiltinResponses* result) override;
    HRESULT CommunicationSignal(i_enumCommunicationSignal signalType, ICDDTransactionDef* transaction) override;
    // Request frames are built quietly, reply frames with reports; a frame
    // read back is reported when it is a request and quiet when it is a
    // reply. The frame text of a Set member stays its caller's.
    HRESULT GetRequestFrame(ICDDTransactionDef* transaction, BSTR* frame, VARIANT_BOOL* result) override;
    HRESULT SetRequestFrame(ICDDTransactionDef* transaction, BSTR frame, VARIANT_BOOL* result) override;
    HRESULT GetReplyFrame(ICDDTransactionDef* transaction, BSTR* frame, VARIANT_BOOL* result) override;
    HRESULT SetReplyFrame(ICDDTransactionDef* transaction, BSTR frame, VARIANT_BOOL* result) override;

    HRESULT InterfaceSupportsErrorInfo(REFIID iid) override;

private:
    enum class EItems { Request, Reply };

    HRESULT BuildFrame(ICDDTransactionDef* transaction, EItems items, bool report, BSTR* frame,
                       VARIANT_BOOL* result);
    HRESULT ParseFrame(ICDDTransactionDef* transaction, EItems items, bool report, bool upperCase, BSTR frame,
                       VARIANT_BOOL* result);

    std::int32_t m_index = -1;
    CCommunicationAdaptor* m_adaptor = nullptr;
};
