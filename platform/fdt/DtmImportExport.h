#pragma once
// The DTM's face of the FDT type library that moves an instance's data
// through a stream of the frame.
#include "platform/com/Stream.h"
#include "platform/joinery/InterfaceDispatch.h"

struct IDtmImportExport : IDispatch {
    static constexpr IID kIid = plat::MakeGuid("036D148E-387B-11D4-86E1-00E0987270B9");
    using Base = IDispatch;

    virtual HRESULT Export(IStream* stream, VARIANT_BOOL* result) = 0;
    virtual HRESULT Import(IStream* stream, VARIANT_BOOL* result) = 0;

protected:
    ~IDtmImportExport() = default;
};

template <>
struct joinery::SDispatchOf<IDtmImportExport> {
    static constexpr std::u16string_view kName = u"IDtmImportExport";
    static CMemberList<IDtmImportExport> Members();
};
