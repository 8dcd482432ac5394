/*
 * The event handlers each work on a local copy of the sink, and the dispatch table is obtained
 * from joinery for this class and IFdtCommunicationEvents.
 */
#include "testsupport/RecordingCommBusinessObject.h"

#include "platform/joinery/InterfaceDispatch.h"

const plat::CDispatchTable& CRecordingCommBusinessObject::DispatchTable()
{
    return joinery::DispatchTableOf<CRecordingCommBusinessObject, IFdtCommunicationEvents>();
}

HRESULT CRecordingCommBusinessObject::OnAbort(BSTR communicationReference)
{
    // The local CComPtr copy keeps the sink referenced for the whole call, even if the sink
    // replaces itself through SetCommunicationEventSink while handling the event. With no sink
    // set, the event reports S_OK.
    const plat::CComPtr<IFdtCommunicationEvents> sink = m_sink;
    return sink ? sink->OnAbort(communicationReference) : S_OK;
}

HRESULT CRecordingCommBusinessObject::OnConnectResponse(BSTR invokeId, BSTR response)
{
    const plat::CComPtr<IFdtCommunicationEvents> sink = m_sink;
    return sink ? sink->OnConnectResponse(invokeId, response) : S_OK;
}

HRESULT CRecordingCommBusinessObject::OnDisconnectResponse(BSTR invokeId, BSTR response)
{
    const plat::CComPtr<IFdtCommunicationEvents> sink = m_sink;
    return sink ? sink->OnDisconnectResponse(invokeId, response) : S_OK;
}

HRESULT CRecordingCommBusinessObject::OnTransactionResponse(BSTR invokeId, BSTR response)
{
    const plat::CComPtr<IFdtCommunicationEvents> sink = m_sink;
    return sink ? sink->OnTransactionResponse(invokeId, response) : S_OK;
}

void CRecordingCommBusinessObject::SetFdtDtmState(i_enumFDTDTMState state)
{
    // m_state keeps only the latest state, while m_statesSet keeps every one in call order,
    // duplicates included, until ClearStatesSet.
    m_state = state;
    m_statesSet.push_back(state);
}
