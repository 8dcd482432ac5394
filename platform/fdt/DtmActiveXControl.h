#pragma once
// The face of a DTM's user-interface control that the frame calls: Init
// after creating it (invoke id, the function-call document, the DTM), and
// PrepareToRelease before releasing it; each answers whether it agrees.
#include "platform/joinery/InterfaceDispatch.h"

struct IDtm;

struct IDtmActiveXControl : IDispatch {
    // Not fixed by a document of ours.
    static constexpr IID kIid = plat::MakeGuid("5C1E8A43-9B27-4F6D-A0E3-7D84B2C61F95");
    using Base = IDispatch;

    virtual HRESULT Init(BSTR invokeId, BSTR functionCall, IDtm* dtm, VARIANT_BOOL* result) = 0;
    virtual HRESULT PrepareToRelease(VARIANT_BOOL* result) = 0;

protected:
    ~IDtmActiveXControl() = default;
};

template <>
struct joinery::SDispatchOf<IDtmActiveXControl> {
    static constexpr std::u16string_view kName = u"IDtmActiveXControl";
    static CMemberList<IDtmActiveXControl> Members();
};
