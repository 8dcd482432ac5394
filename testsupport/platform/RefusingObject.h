#pragma once
// SRefusingObject: an object on the stack whose every query fails with an
// error of its own (E_UNEXPECTED), as a broken proxy's does.
#include "platform/com/Unknown.h"

struct SRefusingObject final : IUnknown {
    HRESULT QueryInterface(REFIID, void** object) override
    {
        *object = nullptr;
        return E_UNEXPECTED;
    }
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 1; }
};
