#pragma once
// The DTM's face of the FDT type library that names the user interface of
// a function: for a DTMFunctionCallSchema document, the class id and the
// ProgID of the control the frame is to create.
#include "platform/joinery/InterfaceDispatch.h"

struct IDtmActiveXInformation : IDispatch {
    // Not fixed by a document of ours.
    static constexpr IID kIid = plat::MakeGuid("82455306-70FE-4E24-867D-0444404C11CB");
    using Base = IDispatch;

    virtual HRESULT GetActiveXGuid(BSTR functionCall, BSTR* result) = 0;
    virtual HRESULT GetActiveXProgId(BSTR functionCall, BSTR* result) = 0;

protected:
    ~IDtmActiveXInformation() = default;
};

template <>
struct joinery::SDispatchOf<IDtmActiveXInformation> {
    static constexpr std::u16string_view kName = u"IDtmActiveXInformation";
    static CMemberList<IDtmActiveXInformation> Members();
};
