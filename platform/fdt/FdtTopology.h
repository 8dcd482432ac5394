#pragma once
// The frame's topology face of the FDT type library, offered by the
// container a DTM receives: another DTM of the project by its system tag,
// held for the caller until it hands it back.
#include "platform/joinery/InterfaceDispatch.h"

struct IFdtTopology : IDispatch {
    // Not fixed by a document of ours: an identifier of this type library's family.
    static constexpr IID kIid = plat::MakeGuid("036D14C2-387B-11D4-86E1-00E0987270B9");
    using Base = IDispatch;

    // The DTM object of that system tag, held until ReleaseDtmForSystemTag.
    virtual HRESULT GetDtmForSystemTag(BSTR systemTag, IUnknown** result) = 0;
    // True when the frame took the DTM back.
    virtual HRESULT ReleaseDtmForSystemTag(BSTR systemTag, VARIANT_BOOL* result) = 0;

protected:
    ~IFdtTopology() = default;
};

template <>
struct joinery::SDispatchOf<IFdtTopology> {
    static constexpr std::u16string_view kName = u"IFdtTopology";
    static CMemberList<IFdtTopology> Members();
};
