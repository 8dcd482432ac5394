#pragma once
// The frame's dialog face of the FDT type library: the frame shows an FDT
// user-message document to the user on a DTM's behalf and returns the
// answer document when the user has answered.
#include "platform/joinery/InterfaceDispatch.h"

struct IDtmDialog : IDispatch {
    static constexpr IID kIid = plat::MakeGuid("EC60A955-5591-4B8F-AD6E-E02E4DCBDE2E");
    using Base = IDispatch;

    virtual HRESULT UserDialog(BSTR systemTag, BSTR userMessage, BSTR* answer) = 0;

protected:
    ~IDtmDialog() = default;
};

template <>
struct joinery::SDispatchOf<IDtmDialog> {
    static constexpr std::u16string_view kName = u"IDtmDialog";
    static CMemberList<IDtmDialog> Members();
};
