#pragma once
// ICommBusinessObject: what the communication wrapper asks of the DTM
// business object that owns it. The wrapper holds it as a back reference
// that does not own; the business object owns the wrapper.
//
// The business object is also the frame channel's callback: the proxy
// registers it with the channel (its IFdtCommunicationEvents face, reached
// by QueryInterface), and it forwards every event of the channel unchanged
// to the sink last given to SetCommunicationEventSink (the proxy), doing
// nothing while none is set; an error of the sink goes back to the channel.
#include "core/processing/CoreEnumerations.h"
#include "platform/com/Unknown.h"
#include "platform/fdt/FdtCommunicationEvents.h"

struct ICommBusinessObject : IUnknown {
    static constexpr IID kIid = plat::MakeGuid("4C0B7E52-9A1D-4E36-B8F3-61D2A0C95E17");
    using Base = IUnknown;

    // The FDT DTM state the business object holds.
    virtual i_enumFDTDTMState GetFdtDtmState() = 0;
    // Stores the state (and writes it into "__KVX__FDTDTMState"): 8 when a
    // connect starts, 7 when connected, 10 after a disconnect or an abort,
    // 6 while a disconnect is prepared.
    virtual void SetFdtDtmState(i_enumFDTDTMState state) = 0;
    // Aborts the queued upload and download jobs of the job engine: a
    // connect that found no device ends them rather than letting them wait.
    virtual void AbortOnlineJobs() = 0;
    // The object the business object forwards the channel's events to;
    // null stops the forwarding.
    virtual void SetCommunicationEventSink(IFdtCommunicationEvents* sink) = 0;

protected:
    ~ICommBusinessObject() = default;
};
