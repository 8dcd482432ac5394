#pragma once
// IGuiContainer: the face of a container of core GUIs (the panel
// container), which the core asks for its menus and its bottom bar. The
// job engine offers it too, answering without doing anything.
#include "platform/joinery/InterfaceDispatch.h"

enum i_enumBottomBarStyle : std::int32_t {
    i_bbsNone = 0,
    i_bbsSmall = 1,
    i_bbsBig = 2,
};

// Members in slot order.
struct IGuiContainer : IDispatch {
    static constexpr IID kIid = plat::MakeGuid("0F6B1D7C-3E52-4A89-B4C6-95D2E8A17F30");
    using Base = IDispatch;

    virtual HRESULT RemoveAllMenus() = 0;
    virtual HRESULT put_ExternalHelpFile(BSTR file) = 0;
    virtual HRESULT get_BottomBarStyle(i_enumBottomBarStyle* style) = 0;
    virtual HRESULT put_BottomBarStyle(i_enumBottomBarStyle style) = 0;

protected:
    ~IGuiContainer() = default;
};

template <>
struct joinery::SDispatchOf<IGuiContainer> {
    static constexpr std::u16string_view kName = u"IGuiContainer";
    static CMemberList<IGuiContainer> Members();
};
