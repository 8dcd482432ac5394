#pragma once
// What the deferred call (frmPostCode) needs of a display panel: raising
// its ButtonClick for a button's code. The panel implements it beside its
// automation interface; the deferred call tells a panel target from any
// other object by it.
#include "platform/com/Unknown.h"
#include "platform/com/WinTypes.h"

struct IButtonClickRaiser : IUnknown {
    static constexpr IID kIid = plat::MakeGuid("CE08D80F-2B03-4D75-8B15-C578C06E39E2");
    using Base = IUnknown;

    virtual HRESULT RaiseButtonClick(LONG buttonCode) = 0;

protected:
    ~IButtonClickRaiser() = default;
};
