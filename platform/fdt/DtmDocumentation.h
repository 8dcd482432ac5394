#pragma once
// The documentation face of a DTM in the FDT type library: the frame has
// the DTM document one of its functions for printing, named by an FDT
// function-call document, and receives a documentation document.
#include "platform/joinery/InterfaceDispatch.h"

struct IDtmDocumentation : IDispatch {
    // Not fixed by a document of ours: an identifier of this type library's family.
    static constexpr IID kIid = plat::MakeGuid("036D147C-387B-11D4-86E1-00E0987270B9");
    using Base = IDispatch;

    virtual HRESULT GetDocumentation(BSTR functionCall, BSTR* result) = 0;

protected:
    ~IDtmDocumentation() = default;
};

template <>
struct joinery::SDispatchOf<IDtmDocumentation> {
    static constexpr std::u16string_view kName = u"IDtmDocumentation";
    static CMemberList<IDtmDocumentation> Members();
};
