#pragma once
// The type converter names the display control class (its ProgID) that
// shows an item of a variable type and access.
#include "platform/joinery/InterfaceDispatch.h"

struct ITypeConverter : IDispatch {
    static constexpr IID kIid = plat::MakeGuid("C1C62290-763B-4A4F-8B6E-9D7BBE5402CD");
    using Base = IDispatch;

    virtual HRESULT GetControlProgID(LONG variableTypeCode, LONG access, BSTR* progId) = 0;  // slot 7

protected:
    ~ITypeConverter() = default;
};

template <>
struct joinery::SDispatchOf<ITypeConverter> {
    static constexpr std::u16string_view kName = u"ITypeConverter";
    static CMemberList<ITypeConverter> Members();
};
