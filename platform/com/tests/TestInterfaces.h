#pragma once
// Interfaces shared by the test server and the tests.
#include "platform/com/DispatchTable.h"

struct ICounter : IDispatch {
    static constexpr IID kIid = plat::MakeGuid("6A1F0B52-3C1D-4E7A-9B55-0D1E2F3A4B5C");
    using Base = IDispatch;

    virtual HRESULT get_Value(LONG* value) = 0;
    virtual HRESULT Increment() = 0;

protected:
    ~ICounter() = default;
};

constexpr CLSID CLSID_TestCounter = plat::MakeGuid("{0F9E8D7C-6B5A-4938-8271-605F4E3D2C1B}");
