#pragma once
// The status object of one asynchronous SDK operation: whoever answers the
// operation puts its result, a text where it has one, then the status; the
// caller reads them back or puts status 3 to ask for a cancel. Five put/get
// pairs after the dispatch slots.
#include "platform/joinery/InterfaceDispatch.h"

struct ISDKAsyncStatus : IDispatch {
    static constexpr IID kIid = plat::MakeGuid("25F64141-9858-4C3B-AA8B-3088125D6AC2");
    using Base = IDispatch;

    virtual HRESULT putArgument(VARIANT argument) = 0;   // slot 7
    virtual HRESULT getArgument(VARIANT* argument) = 0;  // slot 8
    virtual HRESULT putStatus(LONG status) = 0;          // slot 9
    virtual HRESULT getStatus(LONG* status) = 0;         // slot 10
    virtual HRESULT putText(BSTR text) = 0;              // slot 11
    virtual HRESULT getText(BSTR* text) = 0;             // slot 12
    virtual HRESULT putValue(VARIANT value) = 0;         // slot 13
    virtual HRESULT getValue(VARIANT* value) = 0;        // slot 14
    virtual HRESULT putResult(VARIANT result) = 0;       // slot 15
    virtual HRESULT getResult(VARIANT* result) = 0;      // slot 16

protected:
    ~ISDKAsyncStatus() = default;
};

namespace joinery {

// Dispatch ids of ISDKAsyncStatus (slot − 6).
enum ESDKAsyncStatusDispid : DISPID {
    dispidPutArgument = 1,
    dispidGetArgument,
    dispidPutStatus,
    dispidGetStatus,
    dispidPutText,
    dispidGetText,
    dispidPutValue,
    dispidGetValue,
    dispidPutResult,
    dispidGetResult,
};

template <>
struct SDispatchOf<ISDKAsyncStatus> {
    static constexpr std::u16string_view kName = u"ISDKAsyncStatus";
    static CMemberList<ISDKAsyncStatus> Members();
};

} // namespace joinery
