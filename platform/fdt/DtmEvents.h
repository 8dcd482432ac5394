#pragma once
// The frame's event face of the FDT type library: what a DTM reports to the
// frame (changed parameters, error texts, progress, finished jobs and
// functions, online-state changes, readiness to be released). The frame
// answers every call; the DTM never uses the results.
#include "platform/joinery/InterfaceDispatch.h"

struct IDtmEvents : IDispatch {
    static constexpr IID kIid = plat::MakeGuid("24C38395-0EED-4EEA-940E-259752AAAEA4");
    using Base = IDispatch;

    virtual HRESULT OnParameterChanged(BSTR systemTag, BSTR parameterDocument) = 0;
    // Shown to the user.
    virtual HRESULT OnErrorMessage(BSTR systemTag, BSTR text) = 0;
    virtual HRESULT OnProgress(BSTR systemTag, BSTR title, SHORT percent, VARIANT_BOOL show) = 0;
    virtual HRESULT OnUploadFinished(BSTR invokeId, VARIANT_BOOL success) = 0;
    virtual HRESULT OnDownloadFinished(BSTR invokeId, VARIANT_BOOL success) = 0;
    // A function's user interface has closed.
    virtual HRESULT OnApplicationClosed(BSTR invokeId) = 0;
    // The frame reads the function list again.
    virtual HRESULT OnFunctionChanged(BSTR systemTag) = 0;
    virtual HRESULT OnChannelFunctionChanged(BSTR systemTag, BSTR channelPath) = 0;
    // The frame prints the function that the call document names.
    virtual HRESULT OnPrint(BSTR systemTag, BSTR functionCall) = 0;
    virtual HRESULT OnNavigation(BSTR systemTag, BSTR navigationDocument) = 0;
    virtual HRESULT OnOnlineStateChanged(BSTR systemTag, VARIANT_BOOL online) = 0;
    virtual HRESULT OnPreparedToRelease(BSTR systemTag) = 0;
    virtual HRESULT OnPreparedToReleaseCommunication(BSTR systemTag) = 0;
    virtual HRESULT OnInvokedFunctionFinished(BSTR invokeId, VARIANT_BOOL success) = 0;

protected:
    ~IDtmEvents() = default;
};

template <>
struct joinery::SDispatchOf<IDtmEvents> {
    static constexpr std::u16string_view kName = u"IDtmEvents";
    static CMemberList<IDtmEvents> Members();
};
