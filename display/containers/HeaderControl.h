#pragma once
// CHeaderControl ("X27Gui.HeaderControl"): the device header an outside GUI
// host puts across the top of a device window: the logos and identity
// fields of its base part CGuiHeaderBase on the header's background colour.
// A composite control over dialog 103 (HeaderTemplate()); the fields it
// hosts call it back as their container (IBaseDisplayDlg) when they need
// another size, and the header then lays itself out again and posts
// WM_SIZE to the host window when it needs more height than before (the
// host asks GetNeededHeight and resizes it).
//
// The header holds its own container face counted once Initialize handed
// it over, and its fields hold it too: a host ends its use with
// Disconnect(0), which lets every reference go.
//
// Not commctrl's plat::CHeaderControl (column heads): this class lives in
// the global namespace, as the registration names it.
#include "display/containers/BannerlensLib.h"
#include "display/containers/GuiHeaderBase.h"
#include "platform/com/ClassEntry.h"
#include "platform/joinery/SecondFaces.h"
#include "platform/ui/host/CompositeControl.h"

#include <string>

// The dialog of the header: 443 x 53 dialog units with the unused text
// (205), the right logo (228) and the left logo (207), both logos outside
// the dialog until the layout moves them.
plat::CDialogTemplate HeaderTemplate();

class CHeaderControl final
    : public joinery::CWithSecondFaces<CHeaderControl, plat::CCompositeControl<CHeaderControl, IHeaderControl>,
                                       IBaseDisplayDlg>,
      public CGuiHeaderBase {
public:
    static constexpr WORD kTemplateId = 103;
    static constexpr int kUnusedTextId = 205;
    static constexpr int kToolboxBitmap = 101;
    // Colours above this are no colour: the dialog keeps its own.
    static constexpr LONG kLastColour = 0xFFFFFF;

    CHeaderControl();
    ~CHeaderControl() override;

    static const plat::CDispatchTable& DispatchTable();
    static plat::SClassEntry ClassEntry();

    using CGuiHeaderBase::Initialize;
    using CGuiHeaderBase::OnLanguageIDChange;

    // IHeaderControl
    HRESULT Initialize(IUnknown* punkModel, IUnknown* punkManager, IUnknown* punkSDKDDProcessing, LONG iStatus,
                       LONG hWndHostWindow, LONG bHeaderLeftLogoOnTop, LONG bHeaderRightLogoOnTop,
                       LONG iHeaderBackgroundColor, BSTR bstrModuleID, LONG iFunctionID) override;
    HRESULT SetOnline() override;
    HRESULT SetOffline() override;
    HRESULT Disconnect(LONG bEnableReconnect) override;
    HRESULT SetResourceInstance(LONG hInstance, LONG nCommandhandler, LONG nResID) override;
    HRESULT OnLanguageIDChange(IUnknown* punkModel) override;
    HRESULT Connect(LONG iStatus) override;
    HRESULT GetNeededHeight(LONG* lNeededHeight) override;
    HRESULT LockGUI() override;
    HRESULT UnlockGUI() override;

    // IBaseDisplayDlg, as the hosted fields call it.
    HRESULT SetValidity(BSTR variableId, VARIANT validity) override;
    HRESULT SetAvailable(VARIANT available) override;
    HRESULT SetHandling(BSTR variableId, VARIANT handling) override;
    HRESULT UpdateLayout() override;
    HRESULT SetFocusWindow(HWND window) override;
    HRESULT SetMenuItemsExt(VARIANT items) override;
    HRESULT SetItemType(LONG type, LONG index) override;

    // What a test or a host reads back.
    bool IsOnline() const { return m_online; }
    bool IsConnected() const { return m_connected; }
    HBRUSH GetBackgroundBrush() const { return m_backgroundBrush; }
    HWND GetHostWindow() const { return m_hostWindow; }

protected:
    HWND HeaderWindow() const override { return hWnd(); }
    void OnInitDialog() override;
    // A host that destroys the window without Disconnect leaves no cycle
    // behind: the fields and the header's count on itself go.
    void OnWindowClosing() override { Disconnect(0); }
    bool OnDialogMessage(UINT message, WPARAM wParam, LPARAM lParam, LONG_PTR& result) override;

private:
    HRESULT Bind(IUnknown* model, IUnknown* manager, IUnknown* processing, LONG status, LONG leftLogoOnTop,
                 LONG rightLogoOnTop, LONG backgroundColour, std::u16string_view moduleId, LONG functionId);
    void SetBackgroundColour(LONG colour);
    void Repaint();
    void OnSize();

    bool m_online = false;
    bool m_connected = true;
    LONG m_neededHeight = 0;
    HWND m_hostWindow = nullptr;
    HBRUSH m_backgroundBrush = nullptr;
    // Kept for the host; the header itself reads none of them.
    LONG m_resourceInstance = 0;
    LONG m_commandHandler = 0;
    LONG m_resourceId = 0;
};
