#pragma once
// The communication face of an FDT channel (the parent channel of a DTM, or
// the host's proxy before it). A client connects with the callback that is to
// receive the responses; every request carries an invoke id that its response
// repeats. A True result means the request was taken, not that it succeeded.
#include "platform/fdt/FdtCommunicationEvents.h"

struct IFdtCommunication : IDispatch {
    static constexpr IID kIid = plat::MakeGuid("BC0DD7CF-97B6-4308-8760-9C63A47FE4B4");
    using Base = IDispatch;

    virtual HRESULT Abort(BSTR communicationReference) = 0;
    virtual HRESULT ConnectRequest(IFdtCommunicationEvents* callBack, BSTR invokeId, BSTR protocolId,
                                   BSTR xmlDocument, VARIANT_BOOL* result) = 0;
    virtual HRESULT DisconnectRequest(BSTR invokeId, BSTR xmlDocument, VARIANT_BOOL* result) = 0;
    virtual HRESULT GetSupportedProtocols(BSTR* result) = 0;
    virtual HRESULT SequenceBegin(BSTR xmlDocument, VARIANT_BOOL* result) = 0;
    virtual HRESULT SequenceEnd(BSTR xmlDocument, VARIANT_BOOL* result) = 0;
    virtual HRESULT SequenceStart(BSTR xmlDocument, VARIANT_BOOL* result) = 0;
    virtual HRESULT TransactionRequest(BSTR invokeId, BSTR xmlDocument, VARIANT_BOOL* result) = 0;

protected:
    ~IFdtCommunication() = default;
};

namespace fdt {

// The protocol a PROFIBUS DTM asks its channel for: PROFIBUS DP-V1.
inline constexpr char16_t kProfibusDpV1ProtocolId[] = u"036D1499-387B-11D4-86E1-00E0987270B9";

} // namespace fdt

template <>
struct joinery::SDispatchOf<IFdtCommunication> {
    static constexpr std::u16string_view kName = u"IFdtCommunication";
    static CMemberList<IFdtCommunication> Members();
};
