#pragma once
// The DTM's main face of the FDT type library, through which the frame
// drives a DTM instance: its environment, a new instance's device type,
// the user, the language and the private-dialog flag, the parent channel,
// the function list and function calls, and the steps before deletion and
// release. Every member answers a Boolean except GetFunctions, which
// answers a DTMFunctionsSchema document.
#include "platform/fdt/FdtCommunication.h"
#include "platform/fdt/FdtContainer.h"

struct IDtm : IDispatch {
    // Not fixed by a document of ours.
    static constexpr IID kIid = plat::MakeGuid("76D44EF8-3A60-4CEF-9B5A-A0B526F96FE7");
    using Base = IDispatch;

    // The FDTUserInformationSchema document of the user.
    virtual HRESULT Config(BSTR userInformation, VARIANT_BOOL* result) = 0;
    virtual HRESULT Environment(BSTR systemTag, IFdtContainer* container, VARIANT_BOOL* result) = 0;
    virtual HRESULT GetFunctions(BSTR operationState, BSTR* result) = 0;
    // The DTMDeviceTypeIdentSchema document naming the device type.
    virtual HRESULT InitNew(BSTR deviceType, VARIANT_BOOL* result) = 0;
    virtual HRESULT InvokeFunctionRequest(BSTR invokeId, BSTR functionCall, VARIANT_BOOL* result) = 0;
    virtual HRESULT PrepareToDelete(VARIANT_BOOL* result) = 0;
    virtual HRESULT PrepareToRelease(VARIANT_BOOL* result) = 0;
    virtual HRESULT PrepareToReleaseCommunication(VARIANT_BOOL* result) = 0;
    virtual HRESULT PrivateDialogEnabled(VARIANT_BOOL enabled, VARIANT_BOOL* result) = 0;
    virtual HRESULT ReleaseCommunication(VARIANT_BOOL* result) = 0;
    virtual HRESULT SetCommunication(IFdtCommunication* communication, VARIANT_BOOL* result) = 0;
    // A Windows language identifier (1031 German).
    virtual HRESULT SetLanguage(LONG languageId, VARIANT_BOOL* result) = 0;

protected:
    ~IDtm() = default;
};

template <>
struct joinery::SDispatchOf<IDtm> {
    static constexpr std::u16string_view kName = u"IDtm";
    static CMemberList<IDtm> Members();
};
