#pragma once
// CRecordingCommBusinessObject: the DTM business object as the
// communication wrapper and the frame's channel see it. It forwards every
// event of the channel unchanged to the sink last given to
// SetCommunicationEventSink (the communication proxy), does nothing while
// none is set, and hands a sink's error back to the channel; it keeps the
// FDT DTM state, records every state it is given and counts the
// aborts of the online jobs.
#include "host/comm/CommBusinessObject.h"
#include "platform/com/ComPtr.h"
#include "platform/com/DispatchTable.h"
#include "platform/com/RefCount.h"

#include <vector>

class CRecordingCommBusinessObject final
    : public plat::CDispatchObject<CRecordingCommBusinessObject, plat::CPlainRefCount, IFdtCommunicationEvents,
                                   ICommBusinessObject> {
public:
    static const plat::CDispatchTable& DispatchTable();

    HRESULT OnAbort(BSTR communicationReference) override;
    HRESULT OnConnectResponse(BSTR invokeId, BSTR response) override;
    HRESULT OnDisconnectResponse(BSTR invokeId, BSTR response) override;
    HRESULT OnTransactionResponse(BSTR invokeId, BSTR response) override;

    i_enumFDTDTMState GetFdtDtmState() override { return m_state; }
    void SetFdtDtmState(i_enumFDTDTMState state) override;
    void SetCommunicationEventSink(IFdtCommunicationEvents* sink) override { m_sink = sink; }
    void AbortOnlineJobs() override { ++m_onlineJobAborts; }

    IFdtCommunicationEvents* EventSink() const { return m_sink.Get(); }
    const std::vector<i_enumFDTDTMState>& StatesSet() const { return m_statesSet; }
    void ClearStatesSet() { m_statesSet.clear(); }
    int OnlineJobAborts() const { return m_onlineJobAborts; }

private:
    plat::CComPtr<IFdtCommunicationEvents> m_sink;
    i_enumFDTDTMState m_state = i_enFDTCommunicationSet;
    std::vector<i_enumFDTDTMState> m_statesSet;
    int m_onlineJobAborts = 0;
};
