#pragma once
// clsKVXButton: one push button of a display panel's button bar. It sizes
// its button from its caption in the button area's font, and turns a click
// (the user's, or its own countdown's) into the panel's ButtonClick,
// delivered only after the click's own handling has returned: the click is
// posted to a deferred call of its own, which a button that goes cancels.
//
// AutoFireDelay is the countdown in milliseconds (-1: none); the bar's
// timer counts it down, and 0 clicks at once.
#include "platform/com/DispatchTable.h"
#include "platform/com/Variant.h"
#include "platform/ui/host/Extender.h"
#include "widgets/display/KVXItemsInterfaces.h"
#include "widgets/edit/PostCode.h"

#include <memory>

class clsKVXButton final : public plat::CDispatchObject<clsKVXButton, plat::CPlainRefCount, _clsKVXButton> {
public:
    static const plat::CDispatchTable& DispatchTable();

    void Attach(plat::CExtender* button);
    // The bar lets it go: no countdown and no delivery follow.
    void Detach();
    plat::CExtender* Button() const { return m_cmdButton.Get(); }
    void ApplyDefaultLayout(std::u16string_view caption);
    LONG AutoFireDelay() const { return m_autoFireDelay; }
    void SetAutoFireDelay(LONG delay);
    LONG MinWidth() const { return m_minWidth; }
    LONG StdWidth() const { return m_stdWidth; }
    // The button's post, for the tests; null before the first click.
    const frmPostCode* PostCode() const { return m_postCode.get(); }

    // _clsKVXButton
    HRESULT get_Tag(VARIANT* tag) override;
    HRESULT put_Tag(VARIANT tag) override;
    HRESULT putref_Tag(VARIANT tag) override;
    HRESULT get_AutoFireDelay(LONG* delay) override;
    HRESULT put_AutoFireDelay(LONG delay) override;
    HRESULT get_MinWidth(LONG* width) override;
    HRESULT put_MinWidth(LONG width) override;
    HRESULT get_StdWidth(LONG* width) override;
    HRESULT put_StdWidth(LONG width) override;
    HRESULT Callback(VARIANT Code) override;
    HRESULT get_Control(IDispatch** control) override;
    HRESULT SetDefaultLayout(BSTR Caption) override;

private:
    void Click();
    LONG Position() const;

    plat::CVariant m_tag;
    plat::CComPtr<plat::CExtender> m_cmdButton;
    LONG m_autoFireDelay = -1;
    LONG m_minWidth = 0;
    LONG m_stdWidth = 0;
    std::unique_ptr<frmPostCode> m_postCode;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
